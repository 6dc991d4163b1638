import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { openForm, planSave } from './settings-form';

// The engine runs the same table, so that the dialog and the engine accept the same configurations.
interface ConfigCase {
  name: string;
  config: unknown;
  valid: boolean;
  value?: unknown;
  field?: string;
  message?: string;
}

const CASES: ConfigCase[] = JSON.parse(
  readFileSync(
    new URL('../../../shell/resources/engine/test/fixtures/config-cases.json', import.meta.url),
    'utf8',
  ),
);

describe('the shared configuration cases through Save', () => {
  it.each(CASES.map((entry) => [entry.name, entry] as const))('%s', (_name, entry) => {
    const plan = planSave(openForm(entry.config), true);
    if (entry.valid) {
      expect(plan.form.errors).toEqual({});
      expect(plan.send).toBe(true);
      if (entry.value !== undefined && plan.send) expect(plan.config).toEqual(entry.value);
    } else {
      expect(plan.send).toBe(false);
      expect(Object.keys(plan.form.errors)).toContain(entry.field);
      if (entry.message) expect(plan.form.errors[entry.field!]).toBe(entry.message);
    }
  });
});

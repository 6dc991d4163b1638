import { engineJson } from '../engine';
import type { ConfigFormat } from '../workspace/config-format';

export type ConfigRevision = number | undefined;

/** The revision of the settings that the engine held when the project record was read. */
export function configRevisionOf(record: unknown): ConfigRevision {
  const revision = (record as { configRevision?: unknown } | null)?.configRevision;
  return typeof revision === 'number' ? revision : undefined;
}

/**
 * Saves the configuration with the revision it was edited from, so that settings changed
 * meanwhile are refused instead of overwritten; answers the revision now current.
 */
export async function saveConfig(
  projectId: string,
  config: ConfigFormat,
  revision: ConfigRevision,
): Promise<ConfigRevision> {
  const answer = await engineJson('/config', {
    projectId,
    config,
    ...(revision === undefined ? {} : { configRevision: revision }),
  });
  return configRevisionOf(answer);
}

import { Check } from 'lucide-react';
import type { ConnectStep } from './connect-model';

export function StepList({ steps }: { steps: ConnectStep[] }) {
  return (
    <ol className="connect-steps">
      {steps.map((step) => (
        <li
          key={step.number}
          className="connect-step"
          data-done={step.done || undefined}
          aria-current={step.current ? 'step' : undefined}
        >
          <span className="connect-step-mark" aria-hidden>
            {step.done ? <Check /> : step.number}
          </span>
          <span className="connect-step-text">
            <span className="connect-step-title">{step.title}</span>
            {step.detail && <span className="connect-step-detail">{step.detail}</span>}
          </span>
        </li>
      ))}
    </ol>
  );
}

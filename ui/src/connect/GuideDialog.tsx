import { DialogFrame } from '../components/dialog';
import { NATIVE_GUIDE } from './native-guide';

export function GuideDialog({ onClose }: { onClose(): void }) {
  return (
    <DialogFrame title="Native Preview Guide" onClose={onClose} wide>
      <div className="dialog-content">
        <pre className="native-guide" tabIndex={0}>
          {NATIVE_GUIDE}
        </pre>
      </div>
    </DialogFrame>
  );
}

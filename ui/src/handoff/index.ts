export { SendDialog, type SendDialogProps } from './SendDialog';
export { SetupDialog, type SetupDialogProps } from './SetupDialog';

export { RestartToUpdateButton } from './RestartToUpdateButton';
export { UpdateSettingsDialog } from './UpdateSettingsDialog';

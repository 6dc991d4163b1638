export { ScreenDirectory } from './ScreenDirectory';
export { useProjectScreens } from './use-project-screens';

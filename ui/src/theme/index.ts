import './fonts.css';
import './tokens.css';
import './base.css';

export { applyTheme, initialTheme, THEME_COLOURS, type Theme } from './theme';

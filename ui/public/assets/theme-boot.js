// Runs before the first paint (a blocking classic script, since the content security policy
// forbids inline scripts) so that a light-theme user never sees a dark flash. The interface
// owns the theme afterwards; this only mirrors its choice of the starting theme.
(function () {
  var theme;
  try {
    theme = window.localStorage.getItem('orvel.theme');
  } catch {
    theme = null;
  }
  if (theme !== 'dark' && theme !== 'light') {
    var prefersLight =
      window.matchMedia && window.matchMedia('(prefers-color-scheme: light)').matches;
    theme = prefersLight ? 'light' : 'dark';
  }
  document.documentElement.setAttribute('data-theme', theme);
  var meta = document.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute('content', theme === 'light' ? '#E9E9E7' : '#0B0C0E');
})();

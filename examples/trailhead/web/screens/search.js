Trailhead.screen('search', {
  title: 'Search',
  render: (state, ui) => {
    const none = state === 'no-results';
    return `
    ${ui.header('Search', { back: 'home', action: { to: 'filters', label: 'Filters', glyph: '⚙' } })}
    <div class="content">
      <label class="field"><input value="${none ? 'glacier cave' : 'ridge'}" /></label>
      ${none ? ui.empty('No matches', 'Nothing matches “glacier cave”. Check the spelling or clear filters.', { to: 'filters', label: 'Clear Filters' }) : [ui.trail('Eagle Ridge Loop', '8.2 km · Moderate'), ui.trail('Ridge Runner', '15.0 km · Hard', 'sun'), ui.trail('Low Ridge', '2.4 km · Easy', 'sky')].join('')}
    </div>
    ${ui.tabs('home')}`;
  },
});

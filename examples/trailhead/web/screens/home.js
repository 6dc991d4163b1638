Trailhead.screen('home', {
  title: 'Explore',
  render: (state, ui) => {
    let body;
    if (state === 'loading') body = ui.skeleton(4);
    else if (state === 'empty')
      body = ui.empty('No trails nearby', 'Widen the search radius or pick another area.', {
        to: 'filters',
        label: 'Change Filters',
      });
    else
      body = [
        ui.trail('Eagle Ridge Loop', '8.2 km · Moderate · 3h 10m'),
        ui.trail('Fern Gully', '4.5 km · Easy · 1h 30m', 'sky'),
        ui.trail('Summit Path', '12.9 km · Hard · 5h 40m', 'sun'),
        ui.trail('Lakeside Walk', '3.1 km · Easy · 55m'),
      ].join('');
    return `
    ${ui.header('Explore', { action: { to: 'search', label: 'Search', glyph: '⌕' } })}
    <div class="content">
      <div class="hero sun"><h2>Good morning, Sam</h2><p>Clear skies until 6 pm. 14 trails within 30 km.</p></div>
      <div class="row"><strong>Near You</strong><a class="muted" href="#/trail-map">Map ›</a></div>
      ${body}
    </div>
    ${ui.tabs('home')}`;
  },
});

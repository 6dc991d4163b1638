Trailhead.screen('trail-detail', {
  title: 'Trail',
  render: (state, ui) => `
    ${ui.header('Eagle Ridge Loop', { back: 'home', action: { to: 'trail-map', label: 'Map', glyph: '⌖' } })}
    <div class="content">
      <div class="hero"><h2>Eagle Ridge Loop</h2><p>Moderate · 8.2 km · 540 m climb</p></div>
      ${state === 'closed' ? '<div class="banner">Closed until 12 May after a rock fall. The Fern Gully detour is open.</div>' : ''}
      <div class="stats"><div><strong>8.2</strong><small>km</small></div><div><strong>540</strong><small>m up</small></div><div><strong>4.7</strong><small>rating</small></div></div>
      <p class="muted">A ridge walk with wide views over the valley. Steep for the first two kilometres, then gentle.</p>
      <a class="button ${state === 'closed' ? 'ghost' : ''}" href="#/trips">Add to a Trip</a>
      <a class="button ghost" href="#/record">Start Recording</a>
    </div>`,
});

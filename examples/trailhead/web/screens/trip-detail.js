Trailhead.screen('trip-detail', {
  title: 'Trip',
  render: (state, ui) => `
    ${ui.header('Alps Weekend', { back: 'trips', action: { to: 'invite', label: 'Invite', glyph: '⇪' } })}
    <div class="content">
      <div class="hero sky"><h2>Alps Weekend</h2><p>Fri 14 – Sun 16 June · Chamonix</p></div>
      ${ui.trail('Eagle Ridge Loop', 'Saturday · 8.2 km')}
      ${ui.trail('Lakeside Walk', 'Sunday · 3.1 km', 'sky')}
      <a class="card row" href="#/packing-list"><strong>Packing List</strong><small>7 of 12 packed ›</small></a>
    </div>`,
});

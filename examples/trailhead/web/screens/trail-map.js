Trailhead.screen('trail-map', {
  title: 'Map',
  render: (state, ui) => `
    ${ui.header('Map', { back: 'trail-detail' })}
    <div class="content">
      <div class="map"><div class="route"></div><div class="pin" style="left:22%;top:66%"></div><div class="pin" style="left:70%;top:24%;background:#2f7d4f"></div></div>
      <div class="card row"><div><strong>Eagle Ridge Loop</strong><br /><small>You are 1.2 km from the start</small></div><a class="badge" href="#/trail-detail">Details</a></div>
    </div>`,
});

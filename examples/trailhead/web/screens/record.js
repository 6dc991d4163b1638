Trailhead.screen('record', {
  title: 'Record',
  render: (state, ui) => {
    const paused = state === 'paused';
    return `
    ${ui.header(paused ? 'Paused' : 'Recording')}
    <div class="content">
      <p class="big">${paused ? '1:42:08' : '0:36:51'}</p>
      <div class="stats"><div><strong>${paused ? '6.1' : '2.4'}</strong><small>km</small></div><div><strong>${paused ? '410' : '120'}</strong><small>m up</small></div><div><strong>4.2</strong><small>km/h</small></div></div>
      <div class="map" style="min-height:240px"><div class="route"></div></div>
      ${paused ? '<a class="button" href="#/record">Resume</a><a class="button danger" href="#/summary">Finish Hike</a>' : '<a class="button ghost" href="#/record?state=paused">Pause</a>'}
    </div>
    ${ui.tabs('record')}`;
  },
});

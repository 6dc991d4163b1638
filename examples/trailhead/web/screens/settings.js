Trailhead.screen('settings', {
  title: 'Settings',
  render: (state, ui) => `
    ${ui.header('Settings', { back: 'profile' })}
    <div class="content">
      <div class="list"><div>Units <small>Kilometres</small></div><div>Offline maps <small>2 regions</small></div><div>Sunset warnings <small>On</small></div><div>Share location with trip <small>Off</small></div></div>
      <a class="button ghost" href="#/welcome">Sign Out</a>
    </div>`,
});

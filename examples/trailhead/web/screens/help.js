Trailhead.screen('help', {
  title: 'Help',
  render: (state, ui) => `
    ${ui.header('Help', { back: 'profile' })}
    <div class="content">
      <div class="list"><div>Resetting your password</div><div>Downloading offline maps</div><div>Recording without signal</div><div>Cancelling Trailhead Plus</div></div>
      <a class="button ghost" href="#/profile">Contact Support</a>
    </div>`,
});

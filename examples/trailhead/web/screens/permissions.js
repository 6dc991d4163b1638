Trailhead.screen('permissions', {
  title: 'Permissions',
  render: (state, ui) => `
    ${ui.header('Before You Go', { back: 'sign-up' })}
    <div class="content">
      <div class="card"><strong>Location</strong><p class="muted">Shows where you are on the trail map and records your route.</p></div>
      <div class="card"><strong>Notifications</strong><p class="muted">Sunset warnings and trip reminders.</p></div>
      <a class="button" href="#/home">Allow and Continue</a>
      <a class="button ghost" href="#/home">Not Now</a>
    </div>`,
});

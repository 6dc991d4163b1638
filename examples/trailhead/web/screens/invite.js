Trailhead.screen('invite', {
  title: 'Invite',
  render: (state, ui) => `
    ${ui.header('Invite Friends', { back: 'trip-detail' })}
    <div class="content">
      <label class="field">Email<input value="${state === 'sent' ? '' : 'alex@example.com'}" placeholder="friend@example.com" /></label>
      ${state === 'sent' ? '<div class="banner">Invitation sent to alex@example.com.</div>' : ''}
      <div class="list"><div>Jo Park <small>Going</small></div><div>Kim Lee <small>Invited</small></div></div>
      <a class="button" href="#/trip-detail">${state === 'sent' ? 'Done' : 'Send Invitation'}</a>
    </div>`,
});

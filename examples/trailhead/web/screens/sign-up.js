Trailhead.screen('sign-up', {
  title: 'Create Account',
  render: (state, ui) => {
    const filled = state === 'filled';
    return `
    ${ui.header('Create Account', { back: 'welcome' })}
    <div class="content">
      <label class="field">Name<input value="${filled ? 'Sam Rivera' : ''}" /></label>
      <label class="field">Email<input value="${filled ? 'sam@example.com' : ''}" /></label>
      <label class="field">Password<input type="password" value="${filled ? 'longpassword' : ''}" /></label>
      <small>At least 10 characters.</small>
      <a class="button" href="#/permissions">Continue</a>
    </div>`;
  },
});

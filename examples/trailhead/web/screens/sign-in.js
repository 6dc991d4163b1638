Trailhead.screen('sign-in', {
  title: 'Sign In',
  render: (state, ui) => `
    ${ui.header('Sign In', { back: 'welcome' })}
    <div class="content">
      <label class="field ${state === 'error' ? 'invalid' : ''}">Email<input value="${state === 'error' ? 'sam@trailhead' : ''}" placeholder="you@example.com" /></label>
      <label class="field ${state === 'error' ? 'invalid' : ''}">Password<input type="password" value="${state === 'error' ? 'secret' : ''}" /></label>
      ${state === 'error' ? '<p class="error">That email and password do not match. Try again or reset your password.</p>' : ''}
      <a class="button" href="#/home">Sign In</a>
      <a class="muted" href="#/help">Forgot your password?</a>
    </div>`,
});

Trailhead.screen('welcome', {
  title: 'Welcome',
  render: (state, ui) => `
    <div class="content" style="justify-content:flex-end;padding-bottom:40px">
      <div class="hero" style="min-height:420px"><h2>Find your next trail</h2><p>Maps, trips and a record of every step.</p></div>
      <a class="button" href="#/sign-up">Create Account</a>
      <a class="button ghost" href="#/sign-in">I Already Have an Account</a>
    </div>`,
});

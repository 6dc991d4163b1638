Trailhead.screen('plans', {
  title: 'Plans and Offers',
  render: (state, ui) => `
    ${ui.header('Trailhead Plus', { back: 'profile' })}
    <div class="content">
      <div class="hero sun"><h2>Go further</h2><p>Offline maps, 3D terrain and live weather on every trail.</p></div>
      ${state === 'trial' ? '<div class="banner">Your free trial ends in 3 days.</div>' : ''}
      <div class="card row"><div><strong>Yearly</strong><br /><small>Save 40%</small></div><span class="price">€29</span></div>
      <div class="card row"><div><strong>Monthly</strong><br /><small>Cancel any time</small></div><span class="price">€4</span></div>
      <a class="button" href="#/profile">${state === 'trial' ? 'Keep Plus' : 'Start Free Trial'}</a>
    </div>`,
});

Trailhead.screen('profile', {
  title: 'Profile',
  render: (state, ui) => `
    ${ui.header('Me', { action: { to: 'settings', label: 'Settings', glyph: '⚙' } })}
    <div class="content">
      <div class="avatar"></div>
      <h2 style="text-align:center;margin:4px 0">Sam Rivera</h2>
      <div class="stats"><div><strong>42</strong><small>hikes</small></div><div><strong>318</strong><small>km</small></div><div><strong>9</strong><small>trips</small></div></div>
      <div class="list"><a href="#/history">History <span>›</span></a><a href="#/plans">Plans and Offers <span>›</span></a><a href="#/help">Help <span>›</span></a></div>
    </div>
    ${ui.tabs('profile')}`,
});

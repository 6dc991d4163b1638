Trailhead.screen('history', {
  title: 'History',
  render: (state, ui) => `
    ${ui.header('History', { back: 'profile' })}
    <div class="content">
      ${
        state === 'empty'
          ? ui.empty('No hikes yet', 'Record a hike and it will show here.', { to: 'record', label: 'Start Recording' })
          : `<div class="stats"><div><strong>42</strong><small>hikes</small></div><div><strong>318</strong><small>km</small></div><div><strong>12.4k</strong><small>m up</small></div></div>
             ${ui.trail('Eagle Ridge Loop', 'Sat 8 June · 6.1 km')}${ui.trail('Fern Gully', 'Sun 2 June · 4.5 km', 'sky')}${ui.trail('Summit Path', 'Sat 25 May · 12.9 km', 'sun')}`
      }
    </div>`,
});

Trailhead.screen('summary', {
  title: 'Summary',
  render: (state, ui) => `
    ${ui.header('Hike Summary', { back: 'record' })}
    <div class="content">
      <div class="hero"><h2>Eagle Ridge Loop</h2><p>Saturday · 1h 42m</p></div>
      <div class="stats"><div><strong>6.1</strong><small>km</small></div><div><strong>410</strong><small>m up</small></div><div><strong>612</strong><small>kcal</small></div></div>
      <a class="button" href="#/history">Save to History</a>
    </div>`,
});

Trailhead.screen('trips', {
  title: 'Trips',
  render: (state, ui) => `
    ${ui.header('Trips', { action: { to: 'trip-detail', label: 'New Trip', glyph: '+' } })}
    <div class="content">
      ${
        state === 'empty'
          ? ui.empty('No trips planned', 'Save trails into a trip and invite friends.', {
              to: 'home',
              label: 'Explore Trails',
            })
          : `<a class="card" href="#/trip-detail"><div class="row"><strong>Alps Weekend</strong><span class="badge">In 5 days</span></div><small>3 trails · 4 people</small></a>
             <a class="card" href="#/trip-detail"><div class="row"><strong>Coastal Path</strong><small>June</small></div><small>5 trails · 2 people</small></a>`
      }
    </div>
    ${ui.tabs('trips')}`,
});

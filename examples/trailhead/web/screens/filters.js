Trailhead.screen('filters', {
  title: 'Filters',
  render: (state, ui) => `
    ${ui.header('Filters', { back: 'search' })}
    <div class="content">
      <strong>Difficulty</strong>
      <div class="chips"><span class="chip on">Easy</span><span class="chip on">Moderate</span><span class="chip">Hard</span></div>
      <strong>Length</strong>
      <div class="chips"><span class="chip">Under 5 km</span><span class="chip on">5 to 15 km</span><span class="chip">Over 15 km</span></div>
      <strong>Features</strong>
      <div class="chips"><span class="chip on">Views</span><span class="chip">Lakes</span><span class="chip">Dog Friendly</span><span class="chip">Shade</span></div>
      <a class="button" href="#/search">Show 14 Trails</a>
    </div>`,
});

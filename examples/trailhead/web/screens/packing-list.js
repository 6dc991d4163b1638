Trailhead.screen('packing-list', {
  title: 'Packing List',
  render: (state, ui) => {
    const items = [
      'Boots',
      'Rain jacket',
      'Water, 2 litres',
      'Map and compass',
      'First aid kit',
      'Head torch',
      'Snacks',
      'Sun cream',
    ];
    const done = state === 'done' ? items.length : 5;
    return `
    ${ui.header('Packing List', { back: 'trip-detail' })}
    <div class="content">
      <div class="list">${items.map((item, i) => `<div class="check ${i < done ? 'done' : ''}">${ui.esc(item)}</div>`).join('')}</div>
      ${state === 'done' ? '<div class="banner">All packed. Have a great trip!</div>' : ''}
    </div>`;
  },
});

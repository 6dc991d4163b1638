// Trailhead: a small hiking app. Each screen lives in screens/<id>.js and
// registers itself; the hash "#/<screen>?state=<state>" picks what shows.
(function () {
  const screens = {};

  const esc = (text) =>
    String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

  const ui = {
    esc,
    header(title, { back, action } = {}) {
      return `<header class="bar">${back ? `<a class="icon" href="#/${back}" aria-label="Back">‹</a>` : '<span class="icon"></span>'}<h1>${esc(title)}</h1>${action ? `<a class="icon" href="#/${action.to}" aria-label="${esc(action.label)}">${action.glyph}</a>` : '<span class="icon"></span>'}</header>`;
    },
    tabs(active) {
      const items = [
        ['home', 'Explore', '◎'],
        ['trips', 'Trips', '▤'],
        ['record', 'Record', '●'],
        ['profile', 'Me', '☺'],
      ];
      return `<nav class="tabs">${items.map(([to, label, glyph]) => `<a href="#/${to}" class="${to === active ? 'on' : ''}"><span>${glyph}</span>${label}</a>`).join('')}</nav>`;
    },
    trail(name, meta, tone = 'green') {
      return `<a class="trail" href="#/trail-detail"><div class="thumb ${tone}"></div><div><strong>${esc(name)}</strong><small>${esc(meta)}</small></div></a>`;
    },
    empty(title, text, link) {
      return `<div class="empty"><div class="blob"></div><h2>${esc(title)}</h2><p>${esc(text)}</p>${link ? `<a class="button" href="#/${link.to}">${esc(link.label)}</a>` : ''}</div>`;
    },
    skeleton(count) {
      return Array.from(
        { length: count },
        () => '<div class="trail skeleton"><div class="thumb"></div><div><i></i><i></i></div></div>',
      ).join('');
    },
  };

  function route() {
    const [id, query] = location.hash.replace(/^#\/?/, '').split('?');
    const state = new URLSearchParams(query || '').get('state') || 'default';
    const screen = screens[id] || screens.welcome;
    const key = screens[id] ? id : 'welcome';
    document.body.dataset.ready = '';
    document.getElementById('app').innerHTML = screen.render(state, ui);
    document.title = `Trailhead · ${screen.title}`;
    document.body.dataset.screen = key;
    document.body.dataset.ready = `${key}:${state}`;
  }

  window.Trailhead = {
    screen(id, definition) {
      screens[id] = definition;
    },
  };
  window.addEventListener('hashchange', route);
  window.addEventListener('DOMContentLoaded', route);
})();

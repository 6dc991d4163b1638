/** Start-up milestones in milliseconds since the process began, Node's own bootstrap first. */
export function startupTimeline() {
  const marks = [
    ['node', performance.nodeTiming.bootstrapComplete],
    ['main', performance.now()],
  ];
  return {
    mark(name) {
      marks.push([name, performance.now()]);
    },
    line() {
      return marks.map(([name, ms]) => `${name} ${Math.round(ms)}`).join(', ');
    },
  };
}

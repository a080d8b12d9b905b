// How full screen was left: by the viewer (Escape, the browser's own key for leaving it)
// or by something else (a switch to another tab or window, the system taking the
// screen). The page learns of the second kind from the page going hidden or losing the
// focus just before or after the change; an Escape that reaches the page counts as the
// viewer's. A page hidden while in full screen counts at once as left by something else
// (some engines tell a hidden page of the change only once it is shown again).
'use strict';

class FullScreenExit {
  static NearMilliseconds = 1000;  // "just before or after"
  static SettleMilliseconds = 300;  // how long after the change the page looks again

  // onViewer() or onOther() is called once for each time full screen is left.
  constructor(onViewer, onOther) {
    this.away = -Infinity;  // when the page last went hidden or lost the focus
    this.back = -Infinity;  // when it last came back into view
    this.escape = -Infinity;
    this.entered = -Infinity;
    this.left = -Infinity;
    const noteAway = () => { this.away = performance.now(); };
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) {
        this.back = performance.now();
        return;
      }
      noteAway();
      // As the page last heard it: the engine may have left full screen already.
      if (this.entered > this.left) onOther();
    });
    window.addEventListener('blur', noteAway);
    window.addEventListener('pagehide', noteAway);
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') this.escape = performance.now();
    }, true);
    document.addEventListener('fullscreenchange', () => {
      if (document.fullscreenElement) {
        this.entered = performance.now();
        return;
      }
      const left = this.left = performance.now();
      setTimeout(() => {
        const near = (time) => Math.abs(time - left) <= FullScreenExit.NearMilliseconds;
        // A hidden page hears of the change only once it is shown again.
        const hiddenMeanwhile = this.away > this.entered && near(this.back);
        const other = (document.hidden || near(this.away) || hiddenMeanwhile) && !near(this.escape);
        (other ? onOther : onViewer)();
      }, FullScreenExit.SettleMilliseconds);
    });
  }
}

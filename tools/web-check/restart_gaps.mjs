// A restart tapped from the pause panel and the gaps between the page's next 40 drawn frames,
// in milliseconds: the longest of them is the restart's frame. The caller has the pause panel
// up; `restarted` resolves once the new run plays.
export async function timeRestart(page, cdp, at, restarted) {
  await page.evaluate(() => {
    window.botrushGaps = [];
    let last = performance.now();
    const next = (now) => {
      window.botrushGaps.push(now - last);
      last = now;
      if (window.botrushGaps.length < 40) requestAnimationFrame(next);
    };
    requestAnimationFrame(next);
  });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 9 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await restarted();
  return page.evaluate(() => new Promise((done) => {
    const wait = () => (window.botrushGaps.length >= 40 ? done(window.botrushGaps) : setTimeout(wait, 50));
    wait();
  }));
}

// worker.js - the end of sotowa-worker.js, the page's Worker: sotowa-dxf runs here, so that a
// large drawing leaves the page free. It takes {id, bytes, args, name} and posts back what
// sotowaApi's runDxf() returns, with the id; the result's bytes and the numbers of what the
// run took and made are handed over, not copied.
const ready = createSotowa().then(sotowaApi);
self.onmessage = async (event) => {
  const {id, bytes, args, name} = event.data;
  const answer = (await ready).runDxf(bytes, args, name);
  self.postMessage({id, ...answer}, [answer.output, answer.numbers].filter(Boolean).map((a) => a.buffer));
};

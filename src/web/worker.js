// worker.js - the end of sotowa-worker.js, the page's Worker: sotowa-dxf runs here, so that a
// large drawing leaves the page free. It takes {id, bytes, args, name} and posts back what
// sotowaApi's dxf() returns, with the id; the result's bytes are handed over, not copied.
const ready = createSotowa().then(sotowaApi);
self.onmessage = async (event) => {
  const {id, bytes, args, name} = event.data;
  const answer = (await ready).dxf(bytes, args, name);
  self.postMessage({id, ...answer}, answer.output ? [answer.output.buffer] : []);
};

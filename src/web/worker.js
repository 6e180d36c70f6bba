// worker.js - the end of sotowa-worker.js, the page's Worker: sotowa-dxf runs here, and the
// drawings are made here, so that a large drawing leaves the page free. It takes {id, args}
// and, with a new file, the File and its name; it reads the file's bytes and keeps them for
// the runs that follow. For each it posts {id, phase} as the run goes on, then {id, status,
// console, output} (the result's bytes handed over, not copied), then, unless a newer run has
// been asked for meanwhile, {id, pictures, layers}:
// sotowaPictures' drawings of the run (null where it stopped before the envelope) and the
// layers of the drawing's circles.
const ready = createSotowa().then(sotowaApi);
let drawing = null;  // {bytes, name, unread, entities, layers} of the file the page chose
let latest = 0;      // the newest run asked for
self.onmessage = async (event) => {
  const {id, file, name, args} = event.data;
  latest = id;
  // Read at once, before any await, so that a run asked for next finds this file's bytes.
  if (file) {
    drawing = {bytes: null, name, unread: '', entities: null, layers: null};
    try {
      drawing.bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file));
    } catch (e) {
      // A file changed or gone since it was chosen: as sotowa-dxf says of a file it cannot open.
      drawing.unread = `sotowa-dxf: cannot open ${name}: ${e.message}\n`;
    }
  }
  if (drawing.unread) {
    self.postMessage({id, status: 1, console: drawing.unread, output: null});
    self.postMessage({id, pictures: null, layers: []});
    return;
  }
  const api = await ready;
  const {numbers, ...answer} = api.runDxf(drawing.bytes, args, drawing.name, (phase) => self.postMessage({id, phase}));
  self.postMessage({id, ...answer}, answer.output ? [answer.output.buffer] : []);
  // A run asked for meanwhile comes first: the drawings of this one would only keep it waiting.
  await new Promise((next) => setTimeout(next));
  if (id !== latest)
    return;
  if (!drawing.entities)
    ({entities: drawing.entities, layers: drawing.layers} = sotowaPictures.entitiesOf(drawing.bytes));
  const pictures = numbers && sotowaPictures.picturesOf(drawing.entities, sotowaDrawingOf(numbers));
  self.postMessage({id, pictures, layers: drawing.layers});
};

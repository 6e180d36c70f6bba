// page.js - the end of sotowa-page.js, the page's script: the form, the drop, the Worker that
// runs sotowa-dxf and makes the drawings (its source, sotowa-worker.js, stands above as
// SOTOWA_WORKER_SOURCE: a page opened from the disk may start a Worker from a Blob only), the
// views and the download.
(() => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const form = $('options'), fileInput = $('file'), drop = $('drop');
  const worker = new Worker(URL.createObjectURL(new Blob([SOTOWA_WORKER_SOURCE], {type: 'text/javascript'})));
  let drawing = null;  // {name, size, fresh} of the file chosen; the Worker reads and holds its bytes
  let runs = 0;        // the latest run; the answers of earlier ones are dropped
  let downloadUrl = null, ticking = null;

  // sotowa-dxf's arguments from the form: every named control in the order of the page, its
  // name the option's without the dashes.
  function argumentsOf() {
    const args = [];
    for (const control of form.elements) {
      if (!control.name || control.disabled)
        continue;
      if (control.type === 'checkbox') {
        if (control.checked)
          args.push(`--${control.name}`, ...(control.hasAttribute('value') ? [control.value] : []));
      } else if (control.value.trim() !== '') {
        args.push(`--${control.name}`, control.value.trim());
      }
    }
    return args;
  }

  // The shared view of both drawings: pan with the mouse, zoom with the wheel.
  const view = {x: 0, y: 0, w: 1, h: 1};
  function showView() {
    for (const svg of [$('before'), $('after')])
      svg.setAttribute('viewBox', `${view.x} ${view.y} ${view.w} ${view.h}`);
  }
  function fit(paths, bounds) {
    const [x0, y0, x1, y1] = bounds;
    const margin = 0.05 * Math.max(x1 - x0, y1 - y0, 1e-9);
    Object.assign(view, {x: x0 - margin, y: -y1 - margin, w: x1 - x0 + 2 * margin, h: y1 - y0 + 2 * margin});
    for (const [id, layers] of Object.entries(paths)) {
      const svg = $(id);
      svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
      svg.innerHTML = `<g transform="scale(1,-1)">${layers.map(([kind, d]) =>
        `<path class="${kind}" vector-effect="non-scaling-stroke" d="${d}"/>`).join('')}</g>`;
    }
    showView();
  }
  for (const svg of [$('before'), $('after')]) {
    let held = null;
    svg.addEventListener('pointerdown', (e) => { held = [e.clientX, e.clientY]; svg.setPointerCapture(e.pointerId); });
    svg.addEventListener('pointerup', () => { held = null; });
    svg.addEventListener('pointermove', (e) => {
      if (!held)
        return;
      const scale = Math.max(view.w / svg.clientWidth, view.h / svg.clientHeight);
      view.x -= (e.clientX - held[0]) * scale;
      view.y -= (e.clientY - held[1]) * scale;
      held = [e.clientX, e.clientY];
      showView();
    });
    svg.addEventListener('wheel', (e) => {
      e.preventDefault();
      const box = svg.getBoundingClientRect(), factor = Math.exp(e.deltaY / 500);
      const scale = Math.max(view.w / box.width, view.h / box.height);
      const cx = view.x + view.w / 2 + (e.clientX - box.left - box.width / 2) * scale;
      const cy = view.y + view.h / 2 + (e.clientY - box.top - box.height / 2) * scale;
      Object.assign(view, {x: cx - (cx - view.x) * factor, y: cy - (cy - view.y) * factor,
                           w: view.w * factor, h: view.h * factor});
      showView();
    }, {passive: false});
  }

  // The result first, as soon as the Worker has it: the download is offered before the
  // drawings come.
  function show(answer) {
    clearInterval(ticking);
    const {status, console: text, output, milliseconds} = answer;
    $('status').textContent = `${drawing.name}: ${status === 0 ? 'done' : 'not done'} in ${milliseconds.toFixed(0)} ms`;
    $('notes').textContent = status === 0 ? text : '';
    $('message').textContent = status === 0 ? '' : text;
    if (status === 0) {
      downloadUrl = URL.createObjectURL(new Blob([output], {type: 'application/dxf'}));
      const link = $('download');
      link.href = downloadUrl;
      link.download = drawing.name.replace(/(\.dxf)?$/i, '-envelope.dxf');
      link.textContent = `Download ${link.download}`;
      link.hidden = false;
    }
  }

  // The drawings the Worker made of the run, and, for a new file, a check box for each layer
  // of its circles.
  function draw({pictures, layers}) {
    if (drawing.fresh) {
      drawing.fresh = false;
      const box = $('layers');
      for (const layer of layers) {
        const label = document.createElement('label'), input = document.createElement('input');
        Object.assign(input, {type: 'checkbox', name: 'layer', value: layer});
        label.append(input, ` ${layer} `);
        box.append(label);
      }
      box.hidden = layers.length < 2;
    }
    if (pictures) {
      const {counts, bounds, others, taken, envelope} = pictures;
      $('notes').textContent += counts;
      // The result is the drawing with the circles taken replaced by the envelope, or beside it.
      const keep = form.elements.keep.checked, as = (kind, pieces) => pieces.map((d) => [kind, d]);
      fit({before: [...as('other', others), ...as('taken', taken)],
           after: [...as('other', keep ? [...others, ...taken] : others), ...as('envelope', envelope)]}, bounds);
    }
    document.body.dataset.state = 'done';
  }

  // The drawings of the run before go first of all, before a new file is read: a large
  // drawing left in the page while the next run goes held that run's answer back by as long
  // as the run took.
  function clearViews() {
    for (const svg of [$('before'), $('after')])
      svg.replaceChildren();
  }

  // A run of the drawing with the form's options; file, the File itself, with a new file only.
  function run(file) {
    if (!drawing)
      return;
    clearViews();
    const id = ++runs;
    // What the page is at, for a program that drives it: working, then done, with the run's number.
    Object.assign(document.body.dataset, {state: 'working', run: String(id)});
    if (downloadUrl)
      URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    $('download').hidden = true;
    $('download').removeAttribute('href');
    $('message').textContent = '';
    const started = performance.now();
    let phase = 'working';
    clearInterval(ticking);
    const tell = () => {
      $('status').textContent = `${drawing.name}: ${phase} (${(drawing.size / 1e6).toFixed(1)} MB), `
        + `${((performance.now() - started) / 1000).toFixed(1)} s`;
    };
    tell();
    ticking = setInterval(tell, 200);
    worker.onmessage = (event) => {
      const answer = event.data;
      if (answer.id !== id)
        return;
      if ('phase' in answer)
        phase = answer.phase;
      else if ('status' in answer)
        show({...answer, milliseconds: performance.now() - started});
      else
        draw(answer);
    };
    const name = drawing.name, args = argumentsOf();
    worker.postMessage(file ? {id, args, file, name} : {id, args});
  }

  // A new file starts afresh: its own layers, the other options as they are. The Worker reads
  // the file: read here, the bytes would wait for the page to paint the frame the choice of
  // the file made, and a large drawing of the run before takes long to paint.
  function take(file) {
    if (!file)
      return;
    drawing = {name: file.name, size: file.size, fresh: true};
    const box = $('layers');
    box.querySelectorAll('label').forEach((l) => l.remove());
    box.hidden = true;
    run(file);
  }

  fileInput.addEventListener('change', () => take(fileInput.files[0]));
  form.addEventListener('change', (e) => { if (e.target !== fileInput) run(null); });
  form.addEventListener('submit', (e) => { e.preventDefault(); run(null); });
  for (const [event, over] of [['dragenter', true], ['dragover', true], ['dragleave', false], ['drop', false]])
    document.addEventListener(event, (e) => {
      e.preventDefault();
      drop.classList.toggle('over', over);
      if (event === 'drop')
        take(e.dataTransfer.files[0]);
    });
})();

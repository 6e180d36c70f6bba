// page.js - the end of sotowa-page.js, the page's script: the form, the drop, the Worker that
// runs sotowa-dxf (its source, sotowa-worker.js, stands above as SOTOWA_WORKER_SOURCE: a page
// opened from the disk may start a Worker from a Blob only), the drawings and the download.
// sotowa-api.js stands above too, for sotowaDrawingOf.
(() => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const form = $('options'), fileInput = $('file'), drop = $('drop');
  const worker = new Worker(URL.createObjectURL(new Blob([SOTOWA_WORKER_SOURCE], {type: 'text/javascript'})));
  let drawing = null;  // {name, bytes, entities, layers} of the file chosen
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

  // The entities a drawing shows, read from the ENTITIES section: lines, circles, arcs and
  // polylines of the model space; the layers of its circles.
  function entitiesOf(bytes) {
    const lines = new TextDecoder('latin1').decode(bytes).split(/\r?\n/);
    const entities = [], layers = new Set();
    let section = '', entity = null, vertexOf = null;
    const finish = () => {
      if (!entity || entity.paper)
        return;
      if (entity.type === 'CIRCLE')
        layers.add(entity.layer);
      if (entity.type !== 'VERTEX' && entity.type !== 'SEQEND')
        entities.push(entity);
    };
    for (let k = 0; k + 1 < lines.length; k += 2) {
      const code = Number(lines[k].trim()), value = lines[k + 1].trim();
      if (code === 0) {
        if (value === 'SECTION' || value === 'ENDSEC') {
          finish();
          entity = null;
          section = value === 'ENDSEC' ? '' : section;
          continue;
        }
        if (section !== 'ENTITIES')
          continue;
        if (value === 'VERTEX' && vertexOf) {
          finish();
          entity = {type: 'VERTEX', points: vertexOf.points, layer: '0'};
          vertexOf.points.push([0, 0, 0]);
          continue;
        }
        finish();
        vertexOf = value === 'POLYLINE' ? null : value === 'SEQEND' ? null : vertexOf;
        entity = {type: value, points: [], layer: '0', closed: false, paper: false};
        if (value === 'POLYLINE')
          vertexOf = entity;
        continue;
      }
      if (code === 2 && section === '' && !entity) {
        section = value;
        continue;
      }
      if (!entity)
        continue;
      const n = Number(value);
      if (entity.type === 'VERTEX') {
        const p = entity.points[entity.points.length - 1];
        if (code === 10) p[0] = n; else if (code === 20) p[1] = n; else if (code === 42) p[2] = n;
        continue;
      }
      if (code === 8) entity.layer = value;
      else if (code === 67) entity.paper = n === 1;
      else if (code === 70) entity.closed = (n & 1) === 1;
      else if (code === 10) entity.points.push([n, 0, 0]);
      else if (code === 20 && entity.points.length) entity.points[entity.points.length - 1][1] = n;
      else if (code === 42 && entity.points.length) entity.points[entity.points.length - 1][2] = n;
      else entity[code] = n;
    }
    finish();
    return {entities, layers: [...layers].sort()};
  }

  // SVG path data, in the drawing's own units (the views flip y).
  const f = (v) => Number.isFinite(v) ? v : 0;
  const circlePath = (x, y, r) => `M${f(x + r)} ${f(y)}A${f(r)} ${f(r)} 0 1 1 ${f(x - r)} ${f(y)}A${f(r)} ${f(r)} 0 1 1 ${f(x + r)} ${f(y)}`;
  function arcPath(x, y, r, start, end) {
    if (end - start >= 360)
      return circlePath(x, y, r);
    const a = start * Math.PI / 180, b = end * Math.PI / 180;
    return `M${f(x + r * Math.cos(a))} ${f(y + r * Math.sin(a))}A${f(r)} ${f(r)} 0 ${end - start > 180 ? 1 : 0} 1 `
      + `${f(x + r * Math.cos(b))} ${f(y + r * Math.sin(b))}`;
  }
  function polylinePath(points, closed) {
    let d = '';
    const count = closed ? points.length : points.length - 1;
    points.forEach(([x, y], k) => { d += k === 0 ? `M${f(x)} ${f(y)}` : ''; });
    for (let k = 0; k < count; ++k) {
      const [x0, y0, bulge] = points[k], [x1, y1] = points[(k + 1) % points.length];
      if (!bulge) {
        d += `L${f(x1)} ${f(y1)}`;
        continue;
      }
      const chord = Math.hypot(x1 - x0, y1 - y0), angle = 4 * Math.atan(Math.abs(bulge));
      const r = chord / (2 * Math.sin(angle / 2));
      d += `A${f(r)} ${f(r)} 0 ${angle > Math.PI ? 1 : 0} ${bulge > 0 ? 1 : 0} ${f(x1)} ${f(y1)}`;
    }
    return d;
  }
  function entityPath(e, skipCircles) {
    const [p] = e.points;
    if (!p && e.type !== 'LWPOLYLINE' && e.type !== 'POLYLINE')
      return '';
    switch (e.type) {
    case 'LINE': return `M${f(p[0])} ${f(p[1])}L${f(e[11])} ${f(e[21])}`;
    case 'CIRCLE': return skipCircles ? '' : circlePath(p[0], p[1], e[40]);
    case 'ARC': return arcPath(p[0], p[1], e[40], e[50], e[51] < e[50] ? e[51] + 360 : e[51]);
    case 'LWPOLYLINE': case 'POLYLINE': return e.points.length > 1 ? polylinePath(e.points, e.closed) : '';
    default: return '';
    }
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

  function boundsOf(circles, loops) {
    const b = [Infinity, Infinity, -Infinity, -Infinity];
    const take = (x, y, r) => {
      if (!Number.isFinite(x + y + r))
        return;
      b[0] = Math.min(b[0], x - r); b[1] = Math.min(b[1], y - r);
      b[2] = Math.max(b[2], x + r); b[3] = Math.max(b[3], y + r);
    };
    for (const [x, y, r] of circles) take(x, y, r);
    for (const loop of loops) for (const a of loop.arcs) take(a.center[0], a.center[1], a.radius);
    return b;
  }

  // The result first, its drawings a moment later: the download is offered without waiting for them.
  function show(answer) {
    clearInterval(ticking);
    const {status, console: text, output, numbers, milliseconds} = answer;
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
    setTimeout(() => {
      if (answer.id !== runs)
        return;
      draw(numbers && sotowaDrawingOf(numbers), status);
      document.body.dataset.state = 'done';
    }, 0);
  }

  function draw(made, status) {
    if (!made)
      return;
    const why = {unusable: 'unusable', inBlocks: 'in blocks', paperSpace: 'in paper space', otherPlane: 'in another plane'};
    const kept = Object.entries(made.kept).filter(([, n]) => n > 0).map(([k, n]) => `${n} ${why[k]}`);
    const holes = made.loops.filter((l) => l.isHole).length;
    $('notes').textContent += `circles taken: ${made.circles.length}; kept as they were: `
      + `${kept.length ? kept.join(', ') : 'none'}; outlines: ${made.loops.length - holes}; holes: ${holes}`;
    const bounds = boundsOf(made.circles, made.loops);
    if (!Number.isFinite(bounds[0]))
      bounds.splice(0, 4, 0, 0, 1, 1);
    // Circles that would be drawn over one another at a thousandth of the drawing's size are
    // drawn once: a pile of near-copies would keep the browser painting for seconds.
    const unit = Math.max(bounds[2] - bounds[0], bounds[3] - bounds[1]) / 1000 || 1, seen = new Set();
    const taken = made.circles.filter(([x, y, r]) => {
      const key = `${Math.round(x / unit)} ${Math.round(y / unit)} ${Math.round(r / unit)}`;
      return !seen.has(key) && seen.add(key);
    }).map(([x, y, r]) => circlePath(x, y, r)).join('');
    const envelope = made.loops.map((l) => l.arcs.map((a) =>
      arcPath(a.center[0], a.center[1], a.radius, a.startAngle, a.endAngle)).join('')).join('');
    // The result is the drawing with the circles taken replaced by the envelope, or beside it.
    const others = drawing.entities.map((e) => entityPath(e, true)).join('');
    const keep = form.elements.keep.checked;
    fit({before: [['other', others], ['taken', taken]],
         after: [['other', keep ? others + taken : others], ['envelope', envelope]]}, bounds);
  }

  function run() {
    if (!drawing)
      return;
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
    clearInterval(ticking);
    const tell = () => {
      $('status').textContent = `${drawing.name}: working (${(drawing.bytes.length / 1e6).toFixed(1)} MB), `
        + `${((performance.now() - started) / 1000).toFixed(1)} s`;
    };
    tell();
    ticking = setInterval(tell, 200);
    worker.onmessage = (event) => {
      if (event.data.id === id)
        show({...event.data, milliseconds: performance.now() - started});
    };
    worker.postMessage({id, bytes: drawing.bytes, args: argumentsOf(), name: drawing.name});
  }

  // A new file starts afresh: its own layers, the other options as they are.
  async function take(file) {
    if (!file)
      return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    drawing = {name: file.name, bytes, entities: []};
    const box = $('layers');
    box.querySelectorAll('label').forEach((l) => l.remove());
    box.hidden = true;
    // The drawing is read for its pictures and its layers while the Worker runs.
    run();
    const {entities, layers} = entitiesOf(bytes);
    drawing.entities = entities;
    for (const layer of layers) {
      const label = document.createElement('label'), input = document.createElement('input');
      Object.assign(input, {type: 'checkbox', name: 'layer', value: layer});
      label.append(input, ` ${layer} `);
      box.append(label);
    }
    box.hidden = layers.length < 2;
  }

  fileInput.addEventListener('change', () => take(fileInput.files[0]));
  form.addEventListener('change', (e) => { if (e.target !== fileInput) run(); });
  form.addEventListener('submit', (e) => { e.preventDefault(); run(); });
  for (const [event, over] of [['dragenter', true], ['dragover', true], ['dragleave', false], ['drop', false]])
    document.addEventListener(event, (e) => {
      e.preventDefault();
      drop.classList.toggle('over', over);
      if (event === 'drop')
        take(e.dataTransfer.files[0]);
    });
})();

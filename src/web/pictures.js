// pictures.js - in sotowa-worker.js, after sotowa-api.js: the drawings of the page, made in
// the Worker so that a large drawing leaves the page free; the page sets the path data it
// gets from here into its two SVG views. sotowaPictures.entitiesOf(bytes) reads a drawing
// once, sotowaPictures.picturesOf(entities, made) draws each run.

const sotowaPictures = (() => {
  'use strict';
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

  // The path data of items in pieces, each piece the items whose centres lie in one cell of a
  // grid over bounds (or in the cell nearest). The browser rasterises a view in tiles, and
  // each tile draws every path that reaches into it: 50000 circles in one path were drawn
  // once per tile, a second and more after the drawing was shown, and the page could not
  // take the next file meanwhile. A small drawing stays one path.
  function inCells(items, bounds, centreOf, pathOf) {
    const side = Math.min(32, Math.ceil(Math.sqrt(items.length / 256))) || 1;
    const [x0, y0, x1, y1] = bounds, cells = Array.from({length: side * side}, () => []);
    // NaN, of a centre not finite or of bounds of no width, is the first cell.
    const cellOf = (v, low, high) =>
      Math.min(side - 1, Math.max(0, Math.floor((v - low) / (high - low) * side)) || 0);
    for (const item of items) {
      const [x, y] = centreOf(item);
      cells[cellOf(y, y0, y1) * side + cellOf(x, x0, x1)].push(pathOf(item));
    }
    return cells.map((c) => c.join('')).filter((d) => d);
  }

  // What the page shows of a run: the counts, the bounds of the view and the path data of the
  // other entities, the circles taken and the envelope, each in pieces, from entitiesOf(bytes)
  // and from what the run took and made (sotowaDrawingOf).
  function picturesOf(entities, made) {
    const why = {unusable: 'unusable', inBlocks: 'in blocks', paperSpace: 'in paper space', otherPlane: 'in another plane'};
    const kept = Object.entries(made.kept).filter(([, n]) => n > 0).map(([k, n]) => `${n} ${why[k]}`);
    const holes = made.loops.filter((l) => l.isHole).length;
    const counts = `circles taken: ${made.circles.length}; kept as they were: `
      + `${kept.length ? kept.join(', ') : 'none'}; outlines: ${made.loops.length - holes}; holes: ${holes}`;
    const bounds = boundsOf(made.circles, made.loops);
    if (!Number.isFinite(bounds[0]))
      bounds.splice(0, 4, 0, 0, 1, 1);
    // Circles that would be drawn over one another at a thousandth of the drawing's size are
    // drawn once: a pile of near-copies would keep the browser painting for seconds.
    const unit = Math.max(bounds[2] - bounds[0], bounds[3] - bounds[1]) / 1000 || 1, seen = new Set();
    const circles = made.circles.filter(([x, y, r]) => {
      const key = `${Math.round(x / unit)} ${Math.round(y / unit)} ${Math.round(r / unit)}`;
      return !seen.has(key) && seen.add(key);
    });
    const taken = inCells(circles, bounds, ([x, y]) => [x, y], ([x, y, r]) => circlePath(x, y, r));
    const envelope = inCells(made.loops.flatMap((l) => l.arcs), bounds, (a) => a.center,
                             (a) => arcPath(a.center[0], a.center[1], a.radius, a.startAngle, a.endAngle));
    const others = inCells(entities, bounds, (e) => e.points[0] ?? [NaN, NaN], (e) => entityPath(e, true));
    return {counts, bounds, others, taken, envelope};
  }

  return {entitiesOf, picturesOf};
})();

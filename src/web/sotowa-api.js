// sotowa-api.js - the engine for JavaScript, over the WebAssembly module that emscripten makes
// (createSotowa): outline() on the C library's calls, dxf() on sotowa-dxf's own run. The ES
// module (module.js) and the page's Worker (worker.js) both take it from here.

// What a run of sotowa-dxf took and made, from the numbers entry.cpp's numbersOf writes: the
// circles taken as [x, y, r], the circles kept as they were by reason, and the loops.
function sotowaDrawingOf(v) {
  let at = 1;
  const next = () => v[at++];
  const circles = [];
  for (let n = next(); n > 0; --n)
    circles.push([next(), next(), next()]);
  const kept = {unusable: next(), inBlocks: next(), paperSpace: next(), otherPlane: next()};
  const loops = [];
  for (let n = next(); n > 0; --n) {
    const isHole = next() === 1, arcs = [];
    for (let k = next(); k > 0; --k)
      arcs.push({center: [next(), next()], radius: next(), startAngle: next(), endAngle: next()});
    loops.push({isHole, arcs});
  }
  return {circles, kept, loops};
}

// The calls of module m, a module made by createSotowa.
function sotowaApi(m) {
  // The layout of sotowa_arc in WebAssembly's memory (sotowa.h): doubles, then ccw and source.
  const ARC_BYTES = 88, CCW_AT = 72, SOURCE_AT = 80;

  // The in-memory file system grows a file of a megabyte or more by an eighth at a time,
  // copying it each time: the result of a large drawing grows by doubling instead.
  const memfs = m.FS.filesystems.MEMFS, expand = memfs.expandFileStorage;
  memfs.expandFileStorage = (node, capacity) => {
    const had = node.contents ? node.contents.length : 0;
    expand(node, capacity > had ? Math.max(capacity, 2 * had) : capacity);
  };

  function cString(text) {
    const size = m.lengthBytesUTF8(text) + 1;
    const at = m._malloc(size);
    m.stringToUTF8(text, at, size);
    return at;
  }

  // The envelope of circles, each [x, y, r] or {x, y, r}, or a Float64Array of x, y, r in
  // turn; options.grow grows every circle first, options.round rounds the inner corners and
  // options.shrink moves the outline inward (as sotowa-dxf's --grow, --round and --shrink).
  // Throws a RangeError that names the circle the engine refuses.
  function outline(circles, options = {}) {
    const flat = circles instanceof Float64Array ? circles
      : Float64Array.from(Array.from(circles, (c) => Array.isArray(c) ? c : [c.x, c.y, c.r]).flat());
    const count = flat.length / 3;
    const input = m._malloc(Math.max(flat.length, 1) * 8);
    // sotowa_options in wasm32: a 4-byte size, padding, then grow, round and shrink.
    const settings = m._malloc(32), answer = m._malloc(4), arc = m._malloc(ARC_BYTES);
    try {
      m.HEAPF64.set(flat, input / 8);
      m._sotowa_options_init_size(settings, 32);
      m.HEAPF64[(settings + 8) / 8] = options.grow ?? 0;
      m.HEAPF64[(settings + 16) / 8] = options.round ?? 0;
      m.HEAPF64[(settings + 24) / 8] = options.shrink ?? 0;
      const status = m._sotowa_outline(input, count, settings, answer);
      const result = m.HEAPU32[answer / 4];
      try {
        if (status !== 0)
          throw new RangeError(result ? m.UTF8ToString(m._sotowa_result_message(result)) : 'out of memory');
        const loops = [];
        for (let l = 0, n = m._sotowa_loop_count(result); l < n; ++l) {
          const arcs = [];
          for (let k = 0, arcCount = m._sotowa_loop_arc_count(result, l); k < arcCount; ++k) {
            m._sotowa_loop_arc(result, l, k, arc);
            const d = m.HEAPF64.subarray(arc / 8, arc / 8 + 9), source = m.HEAP32[(arc + SOURCE_AT) / 4];
            arcs.push({center: [d[0], d[1]], radius: d[2], startAngle: d[3], endAngle: d[4], start: [d[5], d[6]],
                       end: [d[7], d[8]], ccw: m.HEAP32[(arc + CCW_AT) / 4] !== 0, source: source < 0 ? null : source});
          }
          const parent = m._sotowa_loop_parent(result, l);
          loops.push({arcs, area: m._sotowa_loop_area(result, l), isHole: m._sotowa_loop_is_hole(result, l) !== 0,
                      parent: parent < 0 ? null : Number(parent), closed: m._sotowa_loop_closed(result, l) !== 0});
        }
        return {loops};
      } finally {
        m._sotowa_result_free(result);
      }
    } finally {
      for (const at of [input, settings, answer, arc])
        m._free(at);
    }
  }

  // sotowa-dxf run on a drawing: args are its options as on its command line (["--grow",
  // "2", "--keep"]), bytes the file's, name the file's name as its messages give it. Returns
  // the status (0 done, 1 the drawing is at fault, 2 wrong arguments), what the tool wrote on
  // its console, the result's bytes (null unless the status is 0) and what it took and made
  // (null where it stopped before the envelope). runDxf gives the last as the numbers of
  // sotowaDrawingOf, which a Worker hands over without copying.
  function dxf(bytes, args = [], name = 'drawing.dxf') {
    const {numbers, ...answer} = runDxf(bytes, args, name);
    return {...answer, drawing: numbers && sotowaDrawingOf(numbers)};
  }

  // onPhase, where given, is told each phase of the run as it begins ('reading', 'finding the
  // envelope', 'writing').
  function runDxf(bytes, args, name, onPhase = null) {
    const FS = m.FS, dir = '/run';
    const file = String(name).split(/[\\/]/).pop() || 'drawing.dxf';
    // Every run starts in an empty directory.
    try {
      FS.mkdir(dir);
    } catch (e) {
      for (const entry of FS.readdir(dir))
        if (entry !== '.' && entry !== '..' && entry !== 'out')
          FS.unlink(`${dir}/${entry}`);
    }
    try {
      FS.mkdir(`${dir}/out`);
    } catch (e) {
      for (const entry of FS.readdir(`${dir}/out`))
        if (entry !== '.' && entry !== '..')
          FS.unlink(`${dir}/out/${entry}`);
    }
    FS.chdir(dir);
    FS.writeFile(file, bytes);
    const words = ['sotowa-dxf', ...args.map(String), ...(file.startsWith('-') ? ['--'] : []), file, `out/${file}`];
    const pointers = words.map(cString);
    const argv = m._malloc(4 * words.length), drawingAt = m._malloc(4), console = cString('.console');
    try {
      m.HEAPU32.set(pointers, argv / 4);
      m.sotowaPhase = onPhase;
      const status = m._sotowa_web_dxf(words.length, argv, console, drawingAt);
      const at = m.HEAPU32[drawingAt / 4];
      let numbers = null;
      if (at) {
        numbers = m.HEAPF64.slice(at / 8, at / 8 + m.HEAPF64[at / 8]);
        m._free(at);
      }
      const output = status === 0 ? FS.readFile(`out/${file}`) : null;
      return {status, console: FS.readFile('.console', {encoding: 'utf8'}), output, numbers};
    } finally {
      m.sotowaPhase = null;
      for (const at of [...pointers, argv, drawingAt, console])
        m._free(at);
      for (const entry of [file, `out/${file}`, '.console'])
        try {
          FS.unlink(entry);
        } catch (e) {
          // not made by this run
        }
    }
  }

  return {outline, dxf, runDxf, version: m.UTF8ToString(m._sotowa_version())};
}

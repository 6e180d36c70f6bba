// module.js - the end of sotowa.mjs, the ES module for JavaScript programs:
//
//     import {outline} from './sotowa.mjs';
//     const {loops} = outline([[0, 0, 2], [3, 0, 2]]);
//     for (const loop of loops)
//         for (const a of loop.arcs)
//             console.log(a.center, a.radius, a.startAngle, a.endAngle);

// Under Node, emscripten's code above reaches for require and __dirname, which an ES module
// lacks: it finds these when it runs, below.
const inNode = typeof process === 'object' && typeof process.versions?.node === 'string';
const require = inNode ? (await import('node:module')).createRequire(import.meta.url) : undefined;
const __dirname = inNode ? require('node:path').dirname(require('node:url').fileURLToPath(import.meta.url)) : '';
const sotowa = sotowaApi(await createSotowa());
export const {outline, dxf, version} = sotowa;

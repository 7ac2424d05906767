// The web app's icons, drawn here rather than kept as image files: a sky-blue tile with a
// swinging strand of hair and a gold coin, the game's look. PNGs written with node's zlib.
'use strict';
const zlib = require('zlib');

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
// RGBA rows to a PNG file's bytes.
function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

function mix(a, b, t) { return a.map((v, i) => v + (b[i] - v) * t); }
function clamp01(v) { return Math.max(0, Math.min(1, v)); }

// Distance from p to the quadratic curve a-b-c, sampled (icons are drawn once, at build time).
function curveDistance(px, py, a, b, c) {
  let best = Infinity, bestT = 0;
  for (let i = 0; i <= 64; i++) {
    const t = i / 64, u = 1 - t;
    const x = u * u * a[0] + 2 * u * t * b[0] + t * t * c[0];
    const y = u * u * a[1] + 2 * u * t * b[1] + t * t * c[1];
    const d = Math.hypot(px - x, py - y);
    if (d < best) [best, bestT] = [d, t];
  }
  return [best, bestT];
}

// p_maskable: the picture kept inside the middle 80% (the safe zone a launcher may crop to),
// on a full-bleed tile.
function drawIcon(size, maskable) {
  const rgba = Buffer.alloc(size * size * 4);
  const sky = [[0.30, 0.56, 0.92], [0.84, 0.91, 0.98]];
  const hair = [0.93, 0.36, 0.55];
  const gold = [1.0, 0.78, 0.18];
  const inset = maskable ? 0.1 : 0.0;
  const radius = maskable ? 0 : 0.18;  // a rounded tile
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const u = (x + 0.5) / size, v = (y + 0.5) / size;
      const aa = 1.5 / size;
      // Tile coverage: a rounded square.
      const qx = Math.max(Math.abs(u - 0.5) - (0.5 - radius), 0), qy = Math.max(Math.abs(v - 0.5) - (0.5 - radius), 0);
      const tile = clamp01((radius - Math.hypot(qx, qy)) / aa + 0.5);
      let col = mix(sky[0], sky[1], v);
      // The picture in its own 0..1 frame.
      const s = 1 - 2 * inset, pu = (u - inset) / s, pv = (v - inset) / s;
      const [d, t] = curveDistance(pu, pv, [0.22, 0.18], [0.95, 0.35], [0.30, 0.86]);
      const width = (0.075 * (1 - t) + 0.02 * t) / 1;
      col = mix(col, hair, clamp01((width - d) / (aa / s) + 0.5));
      const coin = Math.hypot(pu - 0.70, pv - 0.72) - 0.14;
      col = mix(col, gold.map((c) => c * 0.8), clamp01((-coin) / (aa / s) + 0.5));
      col = mix(col, gold, clamp01((-(coin + 0.03)) / (aa / s) + 0.5));
      const o = (y * size + x) * 4;
      rgba[o] = Math.round(col[0] * 255);
      rgba[o + 1] = Math.round(col[1] * 255);
      rgba[o + 2] = Math.round(col[2] * 255);
      rgba[o + 3] = Math.round(tile * 255);
    }
  }
  return png(size, rgba);
}

module.exports = {drawIcon};

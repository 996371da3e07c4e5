'use strict';
// Just enough PNG for the tests: reads the replay's 8-bit indexed frames and the browser's
// screenshots, writes RGBA pictures of a failing canvas for a person to look at.
const fs = require('fs');
const zlib = require('zlib');

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function chunks(file) {
  if (!file.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  const found = [];
  for (let at = 8; at + 8 <= file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    found.push({ type, data: file.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return found;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// The rows of an 8-bit PNG without interlacing, filters undone: bytes per pixel each.
function unfiltered(all, width, height, bytesPerPixel) {
  const packed = zlib.inflateSync(
    Buffer.concat(all.filter((chunk) => chunk.type === 'IDAT').map((chunk) => chunk.data)));
  const stride = width * bytesPerPixel;
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const line = packed.subarray(y * (stride + 1), (y + 1) * (stride + 1));
    const filter = line[0];
    const row = Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const left = x >= bytesPerPixel ? row[x - bytesPerPixel] : 0;
      const up = previous[x];
      const upLeft = x >= bytesPerPixel ? previous[x - bytesPerPixel] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`unknown PNG filter ${filter}`);
      row[x] = (line[x + 1] + predictor) & 0xff;
    }
    rows.push(row);
    previous = row;
  }
  return rows;
}

function headerOf(all) {
  const header = all.find((chunk) => chunk.type === 'IHDR').data;
  return { width: header.readUInt32BE(0), height: header.readUInt32BE(4), depth: header[8],
           colourType: header[9], interlaced: header[12] !== 0 };
}

// The picture as RGBA bytes, from an 8-bit indexed PNG without interlacing.
function readIndexedPng(path) {
  const all = chunks(fs.readFileSync(path));
  const { width, height, depth, colourType, interlaced } = headerOf(all);
  if (depth !== 8 || colourType !== 3 || interlaced) {
    throw new Error(`${path}: not an 8-bit indexed PNG without interlacing`);
  }
  const palette = all.find((chunk) => chunk.type === 'PLTE').data;
  const rgba = Buffer.alloc(width * height * 4);
  unfiltered(all, width, height, 1).forEach((row, y) => {
    for (let x = 0; x < width; ++x) {
      const colour = row[x];
      const at = 4 * (y * width + x);
      rgba[at] = palette[3 * colour];
      rgba[at + 1] = palette[3 * colour + 1];
      rgba[at + 2] = palette[3 * colour + 2];
      rgba[at + 3] = 255;
    }
  });
  return { width, height, rgba };
}

// The picture as RGBA bytes, from an 8-bit RGB or RGBA PNG without interlacing (a browser's
// screenshot).
function readColourPng(file) {
  const all = chunks(file);
  const { width, height, depth, colourType, interlaced } = headerOf(all);
  if (depth !== 8 || (colourType !== 2 && colourType !== 6) || interlaced) {
    throw new Error('not an 8-bit RGB or RGBA PNG without interlacing');
  }
  const bytesPerPixel = colourType === 6 ? 4 : 3;
  const rgba = Buffer.alloc(width * height * 4);
  unfiltered(all, width, height, bytesPerPixel).forEach((row, y) => {
    for (let x = 0; x < width; ++x) {
      const at = 4 * (y * width + x);
      row.copy(rgba, at, x * bytesPerPixel, x * bytesPerPixel + 3);
      rgba[at + 3] = bytesPerPixel === 4 ? row[x * bytesPerPixel + 3] : 255;
    }
  });
  return { width, height, rgba };
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(typed) >>> 0);
  return Buffer.concat([length, typed, crc]);
}

// Writes RGBA bytes as a PNG.
function writeRgbaPng(path, width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const lines = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) {
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4)
      .copy(lines, y * (width * 4 + 1) + 1);
  }
  fs.writeFileSync(path, Buffer.concat([
    signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(lines)),
    chunk('IEND', Buffer.alloc(0)),
  ]));
}

module.exports = { readIndexedPng, readColourPng, writeRgbaPng };

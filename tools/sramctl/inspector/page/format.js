// Small helpers shared by the panels: DOM building, numbers, hex.

// el('td', {class: 'x', title: 't'}, 'text', child, ...)
export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === 'class') node.className = value;
    else if (name.startsWith('on')) node.addEventListener(name.slice(2), value);
    else if (name === 'dataset') Object.assign(node.dataset, value);
    else node.setAttribute(name, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === undefined || child === null || child === false) continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

export function hex(value, digits) {
  return '0x' + value.toString(16).padStart(digits, '0');
}

export const offsetText = (offset) => hex(offset, 8);
export const wordText = (word) => hex(word, 4);
export const byteText = (byte) => byte.toString(16).padStart(2, '0');

export function bytesOf(hexText) {
  const bytes = new Uint8Array(hexText.length / 2);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(hexText.substr(2 * i, 2), 16);
  return bytes;
}

export function sizeText(bytes) {
  const units = ['bytes', 'KiB', 'MiB', 'GiB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && value % 1024 === 0 && unit < units.length - 1) {
    value /= 1024;
    ++unit;
  }
  return `${value} ${units[unit]}`;
}

// An offset as sramctl takes it: decimal or 0x hex.
export function parseOffset(text) {
  const t = text.trim().toLowerCase();
  if (/^0x[0-9a-f]+$/.test(t)) return parseInt(t.slice(2), 16);
  if (/^[0-9]+$/.test(t)) return parseInt(t, 10);
  return null;
}

// The innermost region of bank that holds offset (logical or device).
export function regionAt(regions, offset, { bank = null, space = 'logical' } = {}) {
  let found = null;
  for (const r of regions) {
    if (bank !== null && r.bank !== bank) continue;
    const span = r[space];
    if (offset >= span.first && offset < span.first + span.size) {
      if (!found || span.size <= found[space].size) found = r;
    }
  }
  return found;
}

// The logical offset (and bank) that a device offset holds in a layout: the
// reverse of where the library keeps copy 1 and copy 2 of each word.
export function deviceToLogical(layout, deviceSize, offset) {
  if (layout === 'plain') return { offset, bank: 0 };
  const distance = ((deviceSize >>> 2) + 1) & ~1; // logical offsets from bank A to bank B
  const engine = (offset >>> 2) * 2 + (offset & 1);
  const bank = layout === 'dual' && engine >= distance ? 1 : 0;
  return { offset: engine - bank * distance, bank };
}

// The device offset of copy 1 of a logical byte of bank A.
export function logicalToDevice(layout, deviceSize, offset) {
  if (layout === 'plain') return offset;
  return (offset & ~1) * 2 + (offset & 1);
}

// A region's name where offsets are logical, which both banks share.
export const logicalName = (region) => (region.kind === 'store' ? 'store' : region.name);

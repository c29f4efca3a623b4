// The hex view: a window of the device, logical (the copies of a mirrored
// word side by side, bank B's beside bank A's) or raw device bytes. Bytes
// are tinted by their region and the region is named at each row; a word
// whose copies differ is marked with every value; 00 and FF are dimmed.
// A click puts the cursor on a byte (shift-click selects a range), and the
// value inspector reads u8, u16 and u32 there.
import * as api from './api.js';
import { bytesOf, byteText, el, hex, logicalName, offsetText, regionAt } from './format.js';

const rows = 24;
const cellWidth = 20; // a byte's cell and the gap after it, as inspector.css draws them

export class HexView {
  // choice: the select that names the view, kept in step with it.
  constructor(container, inspectorLine, choice) {
    this.container = container;
    this.inspectorLine = inspectorLine;
    this.choice = choice;
    this.view = 'logical';
    this.start = 0;
    this.cursor = 0;
    this.anchor = null;
    this.values = null; // the last window's values by offset, for highlighting changes
    container.addEventListener('keydown', (event) => this.key(event));
  }

  configure(session, regions) {
    this.layout = session.layout;
    this.deviceSize = session.device_size;
    this.regions = regions;
    this.logicalSize = regions.find((r) => r.kind === 'store' && r.bank === 0).logical.size;
  }

  get perRow() {
    return this.view === 'raw' || this.layout === 'plain' ? 16 : 8;
  }

  get windowLength() {
    return rows * this.perRow;
  }

  get size() {
    return this.view === 'raw' ? this.deviceSize : this.logicalSize;
  }

  // Shows the window that holds offset, the cursor on it; with length, the
  // bytes from offset on selected (as far as the window holds them).
  async show(view, offset, { changes = false, length = 1 } = {}) {
    if (view !== this.view) this.values = null;
    this.view = view;
    this.choice.value = view;
    const at = Math.min(Math.max(offset, 0), this.size - 1);
    this.cursor = at;
    this.anchor = null;
    const start = at - (at % this.windowLength);
    if (start !== this.start) this.values = null;
    this.start = start;
    if (length > 1) {
      this.anchor = at;
      this.cursor = Math.min(at + length, start + this.windowLength, this.size) - 1;
    }
    await this.load(changes);
  }

  async reload(changes = false) {
    await this.load(changes);
  }

  async load(changes) {
    const length = Math.min(this.windowLength, this.size - this.start);
    const window = await api.get(`/api/hex?view=${this.view}&offset=${this.start}&length=${length}`);
    this.render(window, changes);
  }

  // The columns of the window: their titles and bytes.
  columns(window) {
    if (window.view === 'raw') return [{ title: 'device bytes', bytes: bytesOf(window.hex) }];
    const columns = [];
    window.banks.forEach((bank, b) => {
      const name = window.banks.length > 1 ? `bank ${'AB'[b]} ` : '';
      columns.push({ title: bank.copy2 === undefined ? 'bytes' : `${name}copy 1`, bytes: bytesOf(bank.copy1) });
      if (bank.copy2 !== undefined) columns.push({ title: `${name}copy 2`, bytes: bytesOf(bank.copy2) });
    });
    return columns;
  }

  render(window, changes) {
    const columns = this.columns(window);
    this.window = window;
    this.firstBytes = columns[0].bytes;
    const space = window.view === 'raw' ? 'device' : 'logical';
    const previous = this.values;
    this.values = new Map();
    const head = el('div', { class: 'hex-row hex-head' }, el('span', { class: 'hex-offset' }, 'offset'),
      ...columns.map((c) => el('span', { class: 'hex-group hex-title' }, c.title)),
      el('span', { class: 'hex-text' }, 'text'), el('span', { class: 'hex-region' }, 'region'));
    const textWidth = `${this.perRow}ch`;
    // The titles take the width of the bytes below them.
    head.querySelectorAll('.hex-title').forEach((t) => { t.style.width = `${this.perRow * cellWidth}px`; });
    const lines = [head];
    for (let row = 0; row < window.length; row += this.perRow) {
      const groups = columns.map(() => el('span', { class: 'hex-group' }));
      let text = '';
      const names = [];
      for (let i = row; i < Math.min(row + this.perRow, window.length); ++i) {
        const offset = window.offset + i;
        const region = regionAt(this.regions, offset, { bank: 0, space });
        const name = region ? (space === 'logical' ? logicalName(region) : region.name) : '';
        if (name && names[names.length - 1] !== name) names.push(name);
        const values = columns.map((c) => c.bytes[i]);
        const differs = values.some((v) => v !== values[0]);
        const key = values.join(',');
        this.values.set(offset, key);
        const changed = changes && previous && previous.has(offset) && previous.get(offset) !== key;
        columns.forEach((c, k) => {
          const v = c.bytes[i];
          const classes = ['byte', region ? `kind-${region.kind}` : '',
            v === 0 || v === 0xff ? 'dim' : '', differs ? 'differs' : '', changed ? 'changed' : '',
            offset === this.cursor ? 'cursor' : '', this.selected(offset) ? 'selected' : ''];
          groups[k].append(el('span', {
            class: classes.filter(Boolean).join(' '),
            dataset: { offset, column: k },
            title: differs ? columns.map((cc) => `${cc.title} ${byteText(cc.bytes[i])}`).join(', ')
              : `${offsetText(offset)}${name ? ' · ' + name : ''}`,
          }, byteText(v)));
        });
        const first = columns[0].bytes[i];
        text += first >= 0x20 && first < 0x7f ? String.fromCharCode(first) : '·';
      }
      lines.push(el('div', { class: 'hex-row' },
        el('span', { class: 'hex-offset' }, offsetText(window.offset + row)), ...groups,
        el('span', { class: 'hex-text' }, text), el('span', { class: 'hex-region' }, names.join(' → '))));
    }
    for (const line of lines) line.querySelector('.hex-text').style.width = textWidth;
    this.container.replaceChildren(...lines);
    this.container.querySelectorAll('.byte').forEach((cell) =>
      cell.addEventListener('click', (event) => this.click(event, Number(cell.dataset.offset))));
    this.inspect();
  }

  selected(offset) {
    if (this.anchor === null) return false;
    return offset >= Math.min(this.anchor, this.cursor) && offset <= Math.max(this.anchor, this.cursor);
  }

  click(event, offset) {
    if (event.shiftKey) {
      if (this.anchor === null) this.anchor = this.cursor;
    } else {
      this.anchor = null;
    }
    this.cursor = offset;
    this.render(this.window, false);
    this.container.focus();
  }

  // u8, u16 and u32 at the cursor, little-endian, from the first column.
  inspect() {
    const i = this.cursor - this.window.offset;
    const bytes = this.firstBytes;
    const value = (n) => (i + n <= bytes.length
      ? hex(bytes.slice(i, i + n).reduceRight((v, b) => v * 256 + b, 0), 2 * n) : '—');
    const space = this.view === 'raw' ? 'device' : 'logical';
    const region = regionAt(this.regions, this.cursor, { bank: 0, space });
    const name = region ? (space === 'logical' ? logicalName(region) : region.name) : 'no region';
    const parts = [`${this.view} ${offsetText(this.cursor)}`, name,
      `u8 ${value(1)}`, `u16 ${value(2)}`, `u32 ${value(4)}`];
    if (this.anchor !== null) parts.push(`${Math.abs(this.cursor - this.anchor) + 1} bytes selected`);
    this.inspectorLine.replaceChildren(...parts.map((p) => el('span', {}, p)));
  }

  async key(event) {
    const steps = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: this.perRow, ArrowUp: -this.perRow,
      PageDown: this.windowLength, PageUp: -this.windowLength };
    if (!(event.key in steps)) return;
    event.preventDefault();
    await this.move(steps[event.key]);
  }

  async move(step) {
    const target = Math.min(Math.max(this.cursor + step, 0), this.size - 1);
    if (target >= this.start && target < this.start + this.windowLength) {
      this.cursor = target;
      this.anchor = null;
      this.render(this.window, false);
    } else {
      await this.show(this.view, target);
    }
  }

  offsetText() {
    return offsetText(this.cursor);
  }

  // The selection (or the byte at the cursor) as hex, from the first column.
  selectionText() {
    const from = this.anchor === null ? this.cursor : Math.min(this.anchor, this.cursor);
    const to = this.anchor === null ? this.cursor : Math.max(this.anchor, this.cursor);
    const i = from - this.window.offset;
    return Array.from(this.firstBytes.slice(i, i + to - from + 1), byteText).join('');
  }
}

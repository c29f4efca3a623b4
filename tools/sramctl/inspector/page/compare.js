// The device beside the image given by --compare: the byte ranges that
// differ (device offsets, both values) with next and previous, and the
// exception log and the record areas of each by their structure.
import { Walker } from './findings.js';
import { el, hex, offsetText, regionAt } from './format.js';

export class Compare extends Walker {
  constructor(box, position, counter, logBox, onChoose) {
    super(box, position, onChoose);
    this.counter = counter;
    this.logBox = logBox;
    this.empty = 'The images hold the same bytes.';
  }

  show(compare, regions) {
    this.counter.textContent = `(${compare.differences.length}${compare.more ? '+' : ''} ranges ` +
      `against ${compare.other})`;
    this.fill(compare.differences,
      el('tr', {}, ...['device offset', 'region', 'length', 'ours', 'theirs'].map((h) => el('th', {}, h))),
      (d) => {
        const region = regionAt(regions, d.offset, { space: 'device' });
        return el('tr', { class: 'difference', dataset: { offset: d.offset } },
          el('td', { class: 'mono' }, offsetText(d.offset)), el('td', {}, region ? region.name : ''),
          el('td', {}, d.length), el('td', { class: 'mono' }, d.ours), el('td', { class: 'mono' }, d.theirs));
      });
    this.logBox.replaceChildren(this.logs(compare.log.ours, compare.log.theirs),
      ...compare.records.map((r) => this.record(r)));
  }

  // Slot by slot, what each record area's slots hold in both.
  record(area) {
    const text = (s) => `${s.state}, generation ${s.generation}, ${s.length} bytes`;
    const read = (r) => (r.read ? `slot ${r.read.slot}, generation ${r.read.generation}` : 'no valid record');
    const rows = area.ours.slots.map((s, i) => [`slot ${i}`, text(s), text(area.theirs.slots[i])]);
    rows.push(['a read returns', read(area.ours), read(area.theirs)]);
    return el('div', { class: 'compare-record' },
      el('h3', {}, `record at ${offsetText(area.offset)}, ours and theirs`),
      el('table', { class: 'compare-record-table' },
        el('thead', {}, el('tr', {}, el('th', {}, ''), el('th', {}, 'ours'), el('th', {}, 'theirs'))),
        el('tbody', {}, ...rows.map(([what, a, b]) => el('tr', { class: a === b ? '' : 'differs-row' },
          el('td', {}, what), el('td', {}, a), el('td', {}, b))))));
  }

  // Slot by slot: a code that one log holds and the other does not, or
  // holds otherwise, is marked.
  logs(ours, theirs) {
    const slots = [...new Set([...ours.codes, ...theirs.codes].map((c) => c.slot))];
    const code = (log, slot) => log.codes.find((c) => c.slot === slot);
    const text = (c) => (c ? hex(c.code, 2) : '—');
    return el('div', {}, el('h3', {}, 'exception log, ours and theirs'),
      el('p', { class: 'muted' }, `ours: ${ours.codes.length} codes, count byte ${ours.count_byte}; ` +
        `theirs: ${theirs.codes.length} codes, count byte ${theirs.count_byte}`),
      slots.length === 0 ? '' : el('table', { id: 'compare-log-table' },
        el('thead', {}, el('tr', {}, el('th', {}, 'slot'), el('th', {}, 'ours'), el('th', {}, 'theirs'))),
        el('tbody', {}, ...slots.map((s) => {
          const a = code(ours, s);
          const b = code(theirs, s);
          const same = a && b && a.code === b.code;
          return el('tr', { class: same ? '' : 'differs-row' }, el('td', {}, s),
            el('td', { class: 'mono' }, text(a)), el('td', { class: 'mono' }, text(b)));
        }))));
  }
}

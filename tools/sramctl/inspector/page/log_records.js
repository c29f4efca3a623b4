// The exception log, oldest code first, as `sramctl --json log` tells it,
// and each record area's two slots, as `sramctl --json record show` does.
import * as api from './api.js';
import { el, hex, offsetText, sizeText } from './format.js';

export function showLog(box, log) {
  const summary = `${log.codes.length} code${log.codes.length === 1 ? '' : 's'}, oldest first; ` +
    `count byte ${log.count_byte}${log.wrapped ? ', wrapped' : ''} (${log.layout} layout)`;
  box.replaceChildren(el('p', { class: 'muted' }, summary),
    log.codes.length === 0 ? '' : el('table', { id: 'log-table' },
      el('thead', {}, el('tr', {}, el('th', {}, 'slot'), el('th', {}, 'code'), el('th', {}, 'decimal'))),
      el('tbody', {}, ...log.codes.map((c) => el('tr', { class: 'log-code' },
        el('td', {}, c.slot), el('td', { class: 'mono' }, hex(c.code, 2)), el('td', {}, c.code))))));
}

export async function showRecords(box, areas) {
  if (areas.length === 0) {
    box.replaceChildren(el('p', { class: 'muted' },
      'No record area given: start the server with --record OFFSET:SIZE.'));
    return;
  }
  const shown = [];
  for (const area of areas) {
    const record = await api.get(`/api/record?offset=${area.offset}&size=${area.size}`);
    const current = record.read ? record.read.slot : null;
    shown.push(el('div', { class: 'record', dataset: { offset: area.offset } },
      el('h3', {}, `record at ${offsetText(area.offset)}, ${sizeText(area.size)}`),
      el('table', {},
        el('thead', {}, el('tr', {}, ...['slot', 'at', 'capacity', 'state', 'generation', 'length', '']
          .map((h) => el('th', {}, h)))),
        el('tbody', {}, ...record.slots.map((s, i) => el('tr', { class: 'record-slot' },
          el('td', {}, i), el('td', { class: 'mono' }, offsetText(s.offset)), el('td', {}, s.capacity),
          el('td', { class: s.state === 'valid' ? 'good' : 'bad' }, s.state), el('td', {}, s.generation),
          el('td', {}, s.length), el('td', {}, current === i ? 'current' : ''))))),
      el('p', { class: 'muted' }, record.read
        ? `a read returns slot ${record.read.slot}, generation ${record.read.generation}, ${record.read.length} bytes`
        : 'a read finds no valid record')));
  }
  box.replaceChildren(...shown);
}

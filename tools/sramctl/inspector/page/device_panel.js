// The device: kind and path, sizes, layout and mode bits, the
// identification record (as `sramctl --json info` tells them), and the
// regions at their logical and device offsets.
import { el, hex, offsetText, sizeText } from './format.js';

const modeBits = [[0x01, 'mirror'], [0x02, 'direct'], [0x04, 'verify'], [0x08, 'dual'],
  [0x40, 'nocheck']];

function modeText(mode) {
  const names = modeBits.filter(([bit]) => mode & bit).map(([, name]) => name);
  return `${hex(mode, 2)}${names.length ? ' (' + names.join(', ') + ')' : ' (plain)'}`;
}

const span = (s) => `${offsetText(s.first)}, ${sizeText(s.size)}`;

// info's device: its kind and path ("image", "device_file", "driver").
function deviceText(device) {
  if (typeof device === 'string') return device;
  return `${device.kind.replace('_', ' ')} ${device.path}`;
}

export function showDevice(box, info, regions) {
  const facts = [
    ['device', deviceText(info.device)], ['device size', sizeText(info.device_size)], ['layout', info.layout],
    ['mode', modeText(info.mode)], ['logical size', sizeText(info.logical_size)],
    ['usable size', `${sizeText(info.usable_size)}; ${sizeText(info.usable_size_registered)} registered`],
    ['driver texts', info.driver_texts.join(' · ')],
    ['library', `${info.library_part_number}, revision ${info.library_revision}`]];
  box.replaceChildren(
    el('table', { class: 'facts' }, el('tbody', {}, ...facts.map(([k, v]) =>
      el('tr', {}, el('th', {}, k), el('td', {}, v))))),
    el('h3', {}, 'regions'),
    el('table', { id: 'regions-table' },
      el('thead', {}, el('tr', {}, el('th', {}, 'region'), el('th', {}, 'logical'), el('th', {}, 'device'))),
      el('tbody', {}, ...regions.map((r) => el('tr', {},
        el('td', {}, el('span', { class: `swatch kind-${r.kind}` }), r.name),
        el('td', { class: 'mono' }, span(r.logical)), el('td', { class: 'mono' }, span(r.device)))))));
}

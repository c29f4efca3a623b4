// The map of the whole device: a bar per bank, its regions coloured and
// named, nested regions drawn inside the ones that hold them, and a marker
// for each bucket of damaged words, placed inside its region. A click on a
// bar jumps the hex view there; a click on a marker shows its first word.
import { el, offsetText, sizeText } from './format.js';

const markerWidth = 3;
const insetPerDepth = 6;

export const kindNames = {
  store: 'store',
  record: 'record area',
  reserved_block: 'reserved block',
  sas_area: 'SAS area',
  exception_log: 'exception log',
};

export class DeviceMap {
  constructor(container, legend, { onJump, onMarker }) {
    this.container = container;
    this.legend = legend;
    this.onJump = onJump;
    this.onMarker = onMarker;
    window.addEventListener('resize', () => this.placeMarkers());
  }

  show(map) {
    this.map = map;
    this.container.replaceChildren();
    this.bars = [];
    const stores = map.regions.filter((r) => r.kind === 'store');
    for (const store of stores) this.addBar(store, map.regions.filter((r) => r.bank === store.bank));
    this.placeMarkers();
    this.showLegend();
  }

  addBar(store, regions) {
    const range = store.device;
    const bar = el('div', { class: 'map-bar', dataset: { bank: store.bank } });
    const depth = new Map();
    const boxes = [];
    for (const r of regions) {
      // How many other regions of the bank hold this one.
      const d = regions.filter((o) => o !== r && o.device.first <= r.device.first &&
        o.device.first + o.device.size >= r.device.first + r.device.size &&
        o.device.size > r.device.size).length;
      depth.set(r, d);
      const box = el('div', {
        class: `map-region kind-${r.kind}`,
        title: `${r.name}: device ${offsetText(r.device.first)}, ${sizeText(r.device.size)}; ` +
          `logical ${offsetText(r.logical.first)}`,
        dataset: { kind: r.kind, name: r.name, first: r.device.first, size: r.device.size },
      }, el('span', { class: 'map-label' }, r.name));
      box.style.left = `${((r.device.first - range.first) / range.size) * 100}%`;
      box.style.width = `${(r.device.size / range.size) * 100}%`;
      box.style.top = box.style.bottom = `${d * insetPerDepth}px`;
      box.style.zIndex = String(d + 1);
      bar.append(box);
      boxes.push({ region: r, box, depth: d });
    }
    bar.addEventListener('click', (event) => {
      if (event.target.closest('.map-marker')) return;
      const rect = bar.getBoundingClientRect();
      const share = Math.min(Math.max((event.clientX - rect.left) / rect.width, 0), 1);
      this.onJump(range.first + Math.floor(share * range.size));
    });
    const label = el('div', { class: 'map-bar-label' }, el('strong', {}, store.name),
      ` ${offsetText(range.first)}–${offsetText(range.first + range.size - 1)}`);
    this.container.append(el('div', { class: 'map-row' }, label, bar));
    this.bars.push({ bar, range, boxes });
  }

  // Markers need the boxes' sizes, so they are placed after layout: every
  // size is read first, and the markers added at once, so that the page is
  // laid out once however many there are.
  placeMarkers() {
    if (!this.map) return;
    for (const { bar, range, boxes } of this.bars) {
      bar.querySelectorAll('.map-marker').forEach((m) => m.remove());
      const width = bar.clientWidth;
      const placed = boxes.map((b) => ({ ...b, left: b.box.offsetLeft, width: b.box.offsetWidth }))
        .sort((a, b) => a.region.device.size - b.region.device.size);
      const markers = document.createDocumentFragment();
      for (const bucket of this.map.damage.buckets) {
        if (bucket.first < range.first || bucket.first >= range.first + range.size) continue;
        const inner = placed.find(({ region: r }) => bucket.first >= r.device.first &&
          bucket.first < r.device.first + r.device.size);
        const at = ((bucket.first - range.first) / range.size) * width;
        const x = Math.min(Math.max(at, inner.left + 1), inner.left + inner.width - markerWidth - 1);
        const marker = el('div', {
          class: 'map-marker',
          title: `${bucket.count} damaged word${bucket.count === 1 ? '' : 's'} from device ` +
            `${offsetText(bucket.first)} (${inner.region.name})`,
          dataset: { first: bucket.first, count: bucket.count, region: inner.region.name },
        });
        marker.style.left = `${x}px`;
        marker.style.top = marker.style.bottom = `${inner.depth * insetPerDepth + 2}px`;
        marker.style.zIndex = '20';
        marker.addEventListener('click', () => this.onMarker(bucket));
        markers.append(marker);
      }
      bar.append(markers);
    }
  }

  showLegend() {
    const kinds = [...new Set(this.map.regions.map((r) => r.kind))];
    const markers = this.map.damage.buckets.length;
    this.legend.replaceChildren(
      ...kinds.map((k) => el('span', { class: 'legend-item' },
        el('span', { class: `swatch kind-${k}` }), kindNames[k] || k)),
      el('span', { class: 'legend-item' }, el('span', { class: 'swatch marker' }),
        `damaged words: ${markers} marker${markers === 1 ? '' : 's'}, one for each ` +
        `${sizeText(this.map.damage.bucket_bytes)} that holds any`));
  }
}

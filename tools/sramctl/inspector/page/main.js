// The inspector's page: it asks the server for the session, the device
// facts, the check, the map, the log and the records, and wires the panels
// to each other. body[data-scan] tells which scan the page shows,
// body[data-map-shown] that the map and the findings are shown,
// body[data-live-scan] the last change a live view has shown in the bytes,
// body[data-ready] that everything is.
import * as api from './api.js';
import { Compare } from './compare.js';
import { DeviceMap } from './device_map.js';
import { showDevice } from './device_panel.js';
import { Findings } from './findings.js';
import { deviceToLogical, el, logicalToDevice, parseOffset, sizeText } from './format.js';
import { HexView } from './hex_view.js';
import { Live } from './live.js';
import { showLog, showRecords } from './log_records.js';
import { Repair } from './repair.js';

const $ = (id) => document.getElementById(id);
const page = { session: null, regions: [] };

function notice(message, kind = 'error') {
  const box = $('notice');
  box.textContent = message;
  box.className = `notice ${kind}`;
  box.hidden = false;
}

const hex = new HexView($('hex-view'), $('value-inspector'), $('hex-view-choice'));

const map = new DeviceMap($('device-map'), $('map-legend'), {
  onJump: (deviceOffset) => jumpToDevice(deviceOffset),
  onMarker: (bucket) => {
    const word = deviceToLogical(page.session.layout, page.session.device_size, bucket.first);
    return hex.show('logical', word.offset).catch(fail);
  },
});

const findings = new Findings($('findings'), $('finding-position'), $('findings-count'),
  (word) => hex.show('logical', word.offset).catch(fail));

const compare = new Compare($('compare'), $('difference-position'), $('compare-count'), $('compare-log'),
  (d) => hex.show('raw', d.offset, { length: d.length }).catch(fail));

const repair = new Repair({
  button: $('repair-button'), dialog: $('repair-dialog'), target: $('repair-target'),
  command: $('repair-command'), result: $('repair-result'),
  onDone: () => rescan(),
  onError: (error) => notice(error.status === 409
    ? `Not repaired: ${error.message}. The page shows the device as it is now.` : error.message),
});

// A change shows in the bytes at once; the check, the map and the rest follow.
const live = new Live($('live-toggle'), $('live-toggle-label'), {
  onChange: async (news) => {
    try {
      await hex.reload(true);
      document.body.dataset.liveScan = String(news.scan_id);
    } catch (error) {
      fail(error);
    }
    await rescan({ bytes: false });
  },
  onState: (on) => showBadges(on),
  onError: (error) => notice(`live view: ${error.message}`),
});

function fail(error) {
  notice(error.message);
}

function jumpToDevice(offset) {
  if (hex.view === 'raw' || page.session.layout === 'plain') return hex.show(hex.view, offset).catch(fail);
  return hex.show('logical', deviceToLogical(page.session.layout, page.session.device_size, offset).offset)
    .catch(fail);
}

function showBadges(liveOn) {
  const s = page.session;
  const badges = [s.held ? el('span', { class: 'badge held' }, 'device held · repairs allowed')
    : el('span', { class: 'badge copy' }, 'read-only copy')];
  if (liveOn) badges.push(el('span', { class: 'badge live', id: 'live-badge' }, 'live · read-only'));
  $('badges').replaceChildren(...badges);
  document.body.classList.toggle('is-live', liveOn);
}

// bytes: false when the hex view shows the device as it is already.
async function rescan({ bytes = true } = {}) {
  try {
    const check = await api.get('/api/check');
    const damage = await api.get('/api/map');
    page.regions = damage.regions;
    map.show(damage);
    findings.show(check, page.regions);
    repair.show(check);
    if (bytes) await hex.reload();
    showLog($('exception-log'), await api.get('/api/log'));
    await showRecords($('records'), page.session.records);
    document.body.dataset.scan = String(check.scan_id);
  } catch (error) {
    fail(error);
  }
}

async function boot() {
  // The check takes the time: it is asked at once, beside the rest (the map
  // is made from the same check).
  const checking = api.get('/api/check');
  const mapping = api.get('/api/map');
  const [s, info] = await Promise.all([api.get('/api/session'), api.get('/api/info')]);
  page.session = s;
  $('device-line').textContent = `${s.device} · ${s.layout} layout · ${sizeText(s.device_size)}`;
  showBadges(false);
  repair.configure(s);
  live.configure(s);
  const [check, damage] = await Promise.all([checking, mapping]);
  page.regions = damage.regions;
  map.show(damage);
  findings.show(check, page.regions);
  repair.show(check);
  document.body.dataset.mapShown = 'true';
  performance.mark('map-shown');
  const logging = api.get('/api/log');
  showDevice($('device-facts'), info, page.regions);
  hex.configure(s, page.regions);
  await hex.show(s.layout === 'plain' ? 'raw' : 'logical', 0);
  showLog($('exception-log'), await logging);
  await showRecords($('records'), s.records);
  if (s.compare) {
    $('compare-panel').hidden = false;
    compare.show(await api.get('/api/compare'), page.regions);
  }
  document.body.dataset.scan = String(check.scan_id);
  document.body.dataset.ready = 'true';
}

async function copy(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    notice(`${what} copied: ${text.length > 40 ? text.slice(0, 40) + '…' : text}`, 'info');
  } catch {
    notice(`${what}: ${text}`, 'info');
  }
}

// The view changes, the cursor stays on the same byte (copy 1 of bank A).
$('hex-view-choice').addEventListener('change', (event) => {
  const { layout, device_size: size } = page.session;
  const offset = event.target.value === 'raw' ? logicalToDevice(layout, size, hex.cursor)
    : deviceToLogical(layout, size, hex.cursor).offset;
  hex.show(event.target.value, offset).catch(fail);
});
$('goto-form').addEventListener('submit', (event) => {
  event.preventDefault();
  const offset = parseOffset($('goto-offset').value);
  if (offset === null || offset >= hex.size) {
    notice(`Go to: give an offset below ${hex.size} (decimal or 0x hex)`);
    return;
  }
  hex.show(hex.view, offset).catch(fail);
});
$('page-up').addEventListener('click', () => hex.move(-hex.windowLength).catch(fail));
$('page-down').addEventListener('click', () => hex.move(hex.windowLength).catch(fail));
$('copy-offset').addEventListener('click', () => copy(hex.offsetText(), 'offset'));
$('copy-selection').addEventListener('click', () => copy(hex.selectionText(), 'selection'));
$('finding-next').addEventListener('click', () => findings.next());
$('finding-previous').addEventListener('click', () => findings.previous());
$('difference-next').addEventListener('click', () => compare.next());
$('difference-previous').addEventListener('click', () => compare.previous());
$('dump-button').addEventListener('click', async () => {
  try {
    const blob = await api.download('/api/dump');
    const link = el('a', { href: URL.createObjectURL(blob), download: 'sram-dump.bin' });
    document.body.append(link);
    link.click();
    link.remove();
  } catch (error) {
    fail(error);
  }
});

boot().catch(fail);

// The findings of the check, as `sramctl --json check` reports them: each
// damaged word's layout, offset, region, what differs and the copies of
// each bank. Next and previous walk them; choosing one shows it in the hex
// view.
import { el, logicalName, offsetText, regionAt, wordText } from './format.js';

// One line of a list with next and previous, shared by findings and compare.
export class Walker {
  constructor(box, position, onChoose) {
    this.box = box;
    this.position = position;
    this.onChoose = onChoose;
    this.items = [];
    this.index = -1;
  }

  fill(items, header, rowOf) {
    this.items = items;
    this.index = -1;
    this.rows = items.map((item, i) => {
      const row = rowOf(item);
      row.addEventListener('click', () => this.choose(i));
      return row;
    });
    this.box.replaceChildren(items.length === 0 ? el('p', { class: 'muted' }, this.empty)
      : el('table', {}, el('thead', {}, header), el('tbody', {}, ...this.rows)));
    this.tell();
  }

  choose(i) {
    if (i < 0 || i >= this.items.length) return;
    this.index = i;
    this.rows.forEach((r, k) => r.classList.toggle('chosen', k === i));
    this.rows[i].scrollIntoView({ block: 'nearest' });
    this.tell();
    this.onChoose(this.items[i]);
  }

  next() { this.choose(this.index < 0 ? 0 : Math.min(this.index + 1, this.items.length - 1)); }

  previous() { this.choose(this.index < 0 ? 0 : Math.max(this.index - 1, 0)); }

  tell() {
    this.position.textContent = this.items.length === 0 ? ''
      : `${this.index < 0 ? '–' : this.index + 1} of ${this.items.length}`;
  }
}

function copiesText(copies) {
  return copies.map((pair, bank) => `${copies.length > 1 ? 'AB'[bank] + ' ' : ''}` +
    `${wordText(pair[0])} / ${wordText(pair[1])}`).join(', ');
}

export class Findings extends Walker {
  constructor(box, position, counter, onChoose) {
    super(box, position, onChoose);
    this.counter = counter;
  }

  show(check, regions) {
    const words = check.layouts.flatMap((report) =>
      report.words.map((w) => ({ ...w, layout: report.layout })));
    this.counter.textContent = `(${words.length})`;
    this.empty = check.layouts.some((r) => r.layout !== 'plain')
      ? 'No mirrored word has differing copies and no dual-bank word differing banks.'
      : 'The plain layout keeps one copy of each byte: nothing to compare.';
    this.fill(words,
      el('tr', {}, ...['layout', 'offset', 'region', 'finding', 'copies'].map((h) => el('th', {}, h))),
      (w) => {
        const region = regionAt(regions, w.offset, { bank: 0 });
        return el('tr', { class: 'finding', dataset: { offset: w.offset, layout: w.layout } },
          el('td', {}, w.layout), el('td', { class: 'mono' }, offsetText(w.offset)),
          el('td', {}, region ? logicalName(region) : ''), el('td', {}, w.finding),
          el('td', { class: 'mono' }, copiesText(w.copies)));
      });
  }
}

// After the S7 live tests: a client that nobody here wrote, nodes7 (an S7 client in JavaScript,
// independent of snap7), reads back from the fixture's server the bytes that the tests wrote
// through the driver, as the tests recorded them in the state folder's expected-bytes
// ("DB9 0 57 52 ...": a data block, its first byte, the bytes).
//   node nodes7_crosscheck.js STATE_DIR NODES7_PREFIX
// Exits 0 when every range holds its bytes, 1 when one does not or the read failed, 77
// (skipped) when nodes7 is not installed under NODES7_PREFIX or nothing was recorded.
'use strict';
const fs = require('fs');
const path = require('path');

const [state, prefix] = process.argv.slice(2);
let NodeS7;
try {
  NodeS7 = require(path.join(prefix, 'node_modules', 'nodes7'));
} catch (error) {
  console.log(`skipped: nodes7 is not installed under ${prefix} (scripts/setup-platforms.sh)`);
  process.exit(77);
}
const expectedFile = path.join(state, 'expected-bytes');
if (!fs.existsSync(expectedFile)) {
  console.log('skipped: the live tests recorded no bytes (did they run?)');
  process.exit(77);
}
const port = Number(fs.readFileSync(path.join(state, 'port'), 'utf8').trim());
const ranges = fs.readFileSync(expectedFile, 'utf8').split('\n').filter((line) => line.trim())
  .map((line) => {
    const [block, first, ...hex] = line.trim().split(/\s+/);
    return {
      item: `${block},BYTE${first}.${hex.length}`,
      bytes: hex.map((two) => parseInt(two, 16)),
    };
  });

const connection = new NodeS7({ silent: true });
const timer = setTimeout(() => {
  console.log('nodes7: no answer within 10 s');
  process.exit(1);
}, 10000);
connection.initiateConnection({ port, host: '127.0.0.1', rack: 0, slot: 1 }, (error) => {
  if (typeof error !== 'undefined') {
    console.log(`nodes7 could not connect to 127.0.0.1:${port}: ${error}`);
    process.exit(1);
  }
  connection.setTranslationCB((tag) => tag);
  connection.addItems(ranges.map((range) => range.item));
  connection.readAllItems((bad, values) => {
    clearTimeout(timer);
    let failed = bad ? 1 : 0;
    if (bad) console.log('nodes7 reports bad quality for a read');
    for (const range of ranges) {
      const value = values[range.item];
      const got = Array.isArray(value) ? value : typeof value === 'number' ? [value] : [];
      const same = got.length === range.bytes.length && got.every((b, i) => b === range.bytes[i]);
      const hex = (list) => list.map((b) => b.toString(16).padStart(2, '0').toUpperCase()).join(' ');
      console.log(`${same ? 'ok' : 'DIFFERS'}  ${range.item}: ${hex(got)}` +
                  (same ? '' : `, expected ${hex(range.bytes)}`));
      if (!same) failed = 1;
    }
    connection.dropConnection(() => process.exit(failed));
  });
});

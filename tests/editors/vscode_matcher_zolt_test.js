// The extension's problem matcher against what the real zolt check prints: every diagnostic of
// the JSON form, and each note, must come out of the text form with its file (a folder and a
// name with blanks), line, column, kind, message and code, as VS Code's matcher reads them.
//   node tests/editors/vscode_matcher_zolt_test.js ZOLT
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const zolt = path.resolve(process.argv[2]);
const root = path.resolve(__dirname, '../..');
const manifest = JSON.parse(fs.readFileSync(path.join(root, 'editors/vscode/package.json'), 'utf8'));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zolt-matcher-'));
fs.mkdirSync(path.join(work, 'lib dir'));
const source = 'start:\n\tlda /missing\n\tfoo 5\n\tnop 5\ntwice:\ntwice:\n\tjmp /start\n' +
    '.c K = 1\n.s "x [y]" ; z\n; end\n';
const files = ['prog.asm', 'lib dir/serial io.asm'];
for (const file of files) {
    fs.writeFileSync(path.join(work, file), source);
}
const run = (args) => {
    try {
        return execFileSync(zolt, ['check', ...args, ...files], { cwd: work, encoding: 'utf8' });
    } catch (error) {
        return error.stdout;  // status 1: the source has errors
    }
};
const text = run([]);
const report = JSON.parse(run(['--format=json']));
fs.rmSync(work, { recursive: true });

const expected = [];
for (const { file, diagnostics } of report.files) {
    for (const d of diagnostics) {
        const mark = d.afterFirstError ? ' (zoltas stops at the error it meets first and never reports this one)' : '';
        expected.push([file, String(d.line), String(d.column), d.severity, d.message + mark, d.code]);
        for (const note of d.related) {
            expected.push([file, String(note.line), String(note.column), 'note', note.message, undefined]);
        }
    }
}
const [matcher] = manifest.contributes.problemMatchers;
const { regexp, file, line, column, severity, message, code } = matcher.pattern;
const pattern = new RegExp(regexp);
const found = text.split('\n').filter((l) => l !== '').map((l) => {
    const m = pattern.exec(l);
    assert.ok(m, `the matcher does not read: ${l}`);
    return [m[file], m[line], m[column], m[severity], m[message], m[code]];
});
assert.ok(expected.length >= 10, `only ${expected.length} diagnostics`);
assert.deepEqual(found.sort(), expected.sort());
console.log(`vscode matcher: ${found.length} diagnostics of zolt check read back`);

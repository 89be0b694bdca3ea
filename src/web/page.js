// The page: window.brixnel, the interface to the programs in the worker,
// and the page a person uses on top of it.
'use strict';
(function () {
  // ---- The interface -----------------------------------------------------

  let worker = null;
  let nextId = 1;
  const pending = new Map();

  function startWorker() {
    const source = document.getElementById('brixnel-module').textContent +
        '\n' + document.getElementById('brixnel-worker').textContent;
    const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
    worker = new Worker(url);
    worker.onmessage = (event) => {
      const answer = event.data;
      const waiting = pending.get(answer.id);
      if (waiting === undefined) return;
      pending.delete(answer.id);
      if (answer.failure !== undefined) {
        waiting.reject(new Error(answer.failure));
      } else {
        waiting.resolve(answer);
      }
    };
  }

  // Sends a request to the worker. The buffers in `transfer` move to it
  // rather than being cloned, which for a large file is a copy less.
  function ask(message, transfer) {
    if (worker === null) startWorker();
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, {resolve, reject});
      worker.postMessage(Object.assign({id}, message), transfer || []);
    });
  }

  // A copy of the caller's bytes in a buffer of their own, to transfer: the
  // caller keeps theirs.
  function own(bytes) {
    return bytes.slice();
  }

  // Stops the work in flight: a fresh worker takes the next request.
  function cancelAll() {
    if (worker !== null) worker.terminate();
    worker = null;
    for (const waiting of pending.values()) waiting.reject(new Error('Cancelled'));
    pending.clear();
  }

  // One character per byte, as the editor shows a file.
  function bytesToText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return text;
  }

  // The editor's text as bytes: one byte per character up to U+00FF, UTF-8
  // for any other character typed.
  function textToBytes(text) {
    const out = new Uint8Array(text.length * 3);
    let n = 0;
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c < 0x100) {
        out[n++] = c;
      } else {
        const utf8 = new TextEncoder().encode(text.codePointAt(i) > 0xFFFF ? text.substr(i++, 2) : text[i]);
        out.set(utf8, n);
        n += utf8.length;
      }
    }
    return out.slice(0, n);
  }

  // A name as the programs print it: control bytes as \xNN.
  function printedName(name) {
    const bytes = new TextEncoder().encode(name);
    let text = '';
    for (const b of bytes) {
      text += b < 0x20 || b === 0x7F
          ? '\\x' + b.toString(16).toUpperCase().padStart(2, '0')
          : String.fromCharCode(b);
    }
    return text;
  }

  // The file name as brixnel opens it: ".DAT" when the name has no
  // extension after its last backslash.
  function suppliedName(name) {
    const base = name.slice(name.lastIndexOf('\\') + 1);
    return base.includes('.') ? name : name + '.DAT';
  }

  const FINDING = /^(\d+):(\d+): (error|warning|note): (.*?)(?: \[([a-z0-9-]+)\])?$/;
  const FILE_FINDING = /^ (error|warning|note): (.*)$/;

  // The findings of a check's output for the file `name`.
  function parseFindings(stdout, name) {
    const prefix = printedName(suppliedName(name)) + ':';
    const findings = [];
    for (const line of bytesToText(stdout).split('\n')) {
      if (!line.startsWith(prefix)) continue;
      const rest = line.slice(prefix.length);
      let m = FINDING.exec(rest);
      if (m !== null) {
        findings.push({line: Number(m[1]), col: Number(m[2]), kind: m[3],
                       text: m[4], id: m[3] === 'warning' && m[5] !== undefined ? m[5] : null});
        if (findings[findings.length - 1].id === null && m[5] !== undefined) {
          findings[findings.length - 1].text = m[4] + ' [' + m[5] + ']';
        }
        continue;
      }
      m = FILE_FINDING.exec(rest);
      if (m !== null) findings.push({line: null, col: null, kind: m[1], text: m[2], id: null});
    }
    return findings;
  }

  function checkName(name) {
    if (name === undefined || name === null || name === '') return 'defs.DAT';
    if (/[\/\\]/.test(name)) throw new Error('A file name without directory parts');
    return name;
  }

  const api = {
    version: '@BRIXNEL_VERSION@',
    async convert(bytes, name) {
      name = checkName(name);
      const copy = own(bytes);
      const a = await ask({op: 'convert', bytes: copy, name}, [copy.buffer]);
      return {status: a.status, stdout: a.stdout, switches: a.switches, animated: a.animated, ms: a.ms, inputMs: a.inputMs};
    },
    async check(bytes, name, allow) {
      name = checkName(name);
      const copy = own(bytes);
      const a = await ask({op: 'check', bytes: copy, name, allow: allow || []}, [copy.buffer]);
      return {status: a.status, stdout: a.stdout, findings: parseFindings(a.stdout, name), ms: a.ms, inputMs: a.inputMs};
    },
    async dump(switches, animated, options) {
      options = options || {};
      const tables = [switches, animated].map((t) => (t ? own(t) : null));
      const a = await ask({op: 'dump', switches: tables[0], animated: tables[1],
                           lenient: !!options.lenient, crlf: !!options.crlf,
                           maxWarnings: typeof options.maxWarnings === 'number' ? options.maxWarnings : null},
                          tables.filter((t) => t !== null).map((t) => t.buffer));
      return {status: a.status, stdout: a.stdout, stderr: a.stderr, ms: a.ms};
    },
    cancel: cancelAll,
  };
  Object.defineProperty(window, 'brixnel', {value: Object.freeze(api)});

  // ---- The page ----------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const LARGE = 4 * 1024 * 1024;
  const SHOWN = 1000;
  const KIND_WORDS = {error: 'Error', warning: 'Warning', note: 'Note'};

  const state = {
    bytes: new Uint8Array(0),  // the definition file until edited
    edited: true,              // the editor's text is the source
    large: false,
    tables: {switches: null, animated: null},
    allowed: new Set(),
    findings: [],
    checkTimer: 0,
    checkRun: 0,
    busy: 0,
  };

  function say(text) { $('status').textContent = text; }

  function sourceBytes() {
    return state.edited ? textToBytes($('editor').value) : state.bytes;
  }

  function fileName() { return $('file-name').value.trim() || 'defs.DAT'; }

  function sizeWords(n) {
    return n < 1024 ? n + ' bytes' : n < 1048576 ? (n / 1024).toFixed(1) + ' KB' : (n / 1048576).toFixed(1) + ' MB';
  }

  function download(bytes, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    a.download = name;
    a.textContent = name + ' (' + sizeWords(bytes.length) + ')';
    return a;
  }

  // Long work shows the busy state and the cancel button.
  async function busy(what, work) {
    state.busy++;
    $('cancel').hidden = false;
    document.body.setAttribute('aria-busy', 'true');
    say(what + '…');
    try {
      return await work();
    } finally {
      if (--state.busy === 0) {
        $('cancel').hidden = true;
        document.body.removeAttribute('aria-busy');
      }
    }
  }

  function failure(e) {
    say(e.message === 'Out of memory' ? 'Out of memory' : e.message);
  }

  // ---- Editor and its gutter

  function lineStarts(text) {
    const starts = [0];
    for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
    return starts;
  }

  function drawGutter() {
    const editor = $('editor');
    const lines = lineStarts(editor.value).length;
    const marks = new Map();
    for (const f of state.findings) {
      if (f.line === null) continue;
      const old = marks.get(f.line);
      if (old !== 'E') marks.set(f.line, f.kind === 'error' ? 'E' : f.kind === 'warning' ? 'W' : (old || 'N'));
    }
    const rows = new Array(lines);
    for (let i = 1; i <= lines; i++) {
      const m = marks.get(i);
      rows[i - 1] = (m ? m + ' ' : '  ') + i;
    }
    $('gutter').textContent = rows.join('\n');
    $('gutter').scrollTop = editor.scrollTop;
  }

  function showFindings(findings, stdout) {
    state.findings = findings;
    const list = $('findings');
    list.textContent = '';
    for (const f of findings.slice(0, SHOWN)) {
      const li = document.createElement('li');
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'finding ' + f.kind;
      const where = f.line === null ? 'whole file' : 'line ' + f.line + ', column ' + f.col;
      b.textContent = KIND_WORDS[f.kind] + ', ' + where + ': ' + f.text + (f.id ? ' [' + f.id + ']' : '');
      if (f.line !== null) b.addEventListener('click', () => goTo(f.line, f.col));
      li.appendChild(b);
      list.appendChild(li);
    }
    const errors = findings.filter((f) => f.kind === 'error').length;
    const warnings = findings.filter((f) => f.kind === 'warning').length;
    let words = findings.length === 0 ? 'No findings.' :
        errors + ' error' + (errors === 1 ? '' : 's') + ', ' + warnings + ' warning' + (warnings === 1 ? '' : 's') + '.';
    if (findings.length > SHOWN) words += ' ' + (findings.length - SHOWN) + ' more not shown.';
    $('findings-count').textContent = words;
    const all = $('findings-all');
    all.hidden = findings.length <= SHOWN;
    if (!all.hidden) {
      if (all.href) URL.revokeObjectURL(all.href);
      all.href = URL.createObjectURL(new Blob([stdout], {type: 'text/plain'}));
    }
    for (const f of findings) if (f.id !== null) addAllowBox(f.id);
    if (!state.large) drawGutter();
  }

  function goTo(line, col) {
    const editor = $('editor');
    const starts = lineStarts(editor.value);
    const at = Math.min(editor.value.length, (starts[line - 1] || 0) + col - 1);
    editor.focus();
    editor.setSelectionRange(at, at);
    const height = editor.scrollHeight / Math.max(1, starts.length);
    editor.scrollTop = Math.max(0, (line - 3) * height);
  }

  function addAllowBox(id) {
    if (document.getElementById('allow-' + id)) return;
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'allow-' + id;
    box.value = id;
    box.checked = state.allowed.has(id);
    box.addEventListener('change', () => {
      if (box.checked) state.allowed.add(id); else state.allowed.delete(id);
      runCheck();
    });
    label.append(box, ' ' + id);
    $('allow').appendChild(label);
  }

  async function runCheck() {
    const run = ++state.checkRun;
    const bytes = sourceBytes();
    try {
      const work = () => api.check(bytes, fileName(), Array.from(state.allowed));
      const result = state.large ? await busy('Checking', work) : await work();
      if (run !== state.checkRun) return;
      showFindings(result.findings, result.stdout);
      say('Checked in ' + Math.round(result.ms) + ' ms: ' + $('findings-count').textContent);
    } catch (e) {
      if (run === state.checkRun) failure(e);
    }
  }

  function scheduleCheck() {
    clearTimeout(state.checkTimer);
    state.checkTimer = setTimeout(runCheck, 150);
  }

  // Shows the definition file `bytes` in the editor, or, over LARGE, its
  // size and first lines read-only.
  function load(bytes, name) {
    if (name) $('file-name').value = name;
    state.bytes = bytes;
    state.edited = false;
    state.large = bytes.length > LARGE;
    $('editor-wrap').hidden = state.large;
    $('preview').hidden = !state.large;
    const loneCr = /\r(?!\n)/.test(bytesToText(bytes.subarray(0, Math.min(bytes.length, LARGE))));
    if (state.large) {
      const head = bytesToText(bytes.subarray(0, 4096)).split('\n').slice(0, 40).join('\n');
      $('preview').textContent = head;
      $('source-note').textContent = 'A file of ' + sizeWords(bytes.length) +
          ' is too large for the editor: its first lines are shown, and it is checked, converted and dumped whole.';
    } else {
      $('editor').value = bytesToText(bytes);
      $('source-note').textContent = loneCr
          ? 'The file holds a lone CR: its bytes are kept until you edit; once edited, the editor shows a lone CR as a line end.'
          : '';
      drawGutter();
    }
    runCheck();
  }

  function edited() {
    if (!state.edited) {
      state.edited = true;
      if ($('source-note').textContent !== '') {
        $('source-note').textContent = 'Edited: the editor\'s text is now the file; a lone CR has become a line end.';
      }
    }
    drawGutter();
    scheduleCheck();
  }

  // ---- Convert

  async function convert() {
    const out = $('convert-result');
    out.textContent = '';
    try {
      const r = await busy('Converting', () => api.convert(sourceBytes(), fileName()));
      if (r.status !== 0) {
        const p = document.createElement('pre');
        p.className = 'message';
        p.textContent = bytesToText(r.stdout);
        out.appendChild(p);
        say('Convert failed: ' + bytesToText(r.stdout).trim());
        return;
      }
      const made = [];
      for (const [key, file] of [['switches', 'switches.lmp'], ['animated', 'animated.lmp']]) {
        if (r[key] === null) continue;
        const p = document.createElement('p');
        const a = download(r[key], file);
        a.id = 'download-' + key;
        p.appendChild(a);
        out.appendChild(p);
        made.push(file);
      }
      if (made.length === 0) out.textContent = 'No table: the file has no section header.';
      say('Converted in ' + Math.round(r.ms) + ' ms: ' + (made.join(' and ') || 'no table') + '.');
    } catch (e) {
      failure(e);
    }
  }

  // ---- Tables back into text

  async function dumpTables() {
    const {switches, animated} = state.tables;
    if (switches === null && animated === null) return;
    const options = {lenient: $('mode-lenient').checked, crlf: $('ends-crlf').checked};
    try {
      const r = await busy('Dumping', () => api.dump(switches, animated, options));
      const list = $('dump-warnings');
      list.textContent = '';
      const lines = bytesToText(r.stderr).split('\n').filter((l) => l !== '');
      for (const line of lines.slice(0, SHOWN)) {
        const li = document.createElement('li');
        li.textContent = line;
        list.appendChild(li);
      }
      const words = r.status === 0 ? 'Dumped exactly.' :
          r.status === 2 ? 'Dumped with changes (' + lines.length + ' warning lines).' :
          'Dump failed: ' + lines.join(' ');
      $('dump-result').textContent = words;
      if (r.status !== 1) {
        $('file-name').value = 'defs.DAT';
        load(r.stdout);
      }
      say(words);
    } catch (e) {
      failure(e);
    }
  }

  async function openFiles(files) {
    let tables = false;
    let definition = null;
    for (const file of files) {
      const lower = file.name.toLowerCase();
      if (lower === 'switches.lmp' || lower === 'animated.lmp') {
        if (!tables) state.tables = {switches: null, animated: null};
        tables = true;
        state.tables[lower === 'switches.lmp' ? 'switches' : 'animated'] =
            new Uint8Array(await file.arrayBuffer());
      } else {
        definition = file;
      }
    }
    if (tables) {
      await dumpTables();
    } else if (definition !== null) {
      say('Reading ' + definition.name + '…');
      load(new Uint8Array(await definition.arrayBuffer()), definition.name.replace(/^.*[\/\\]/, ''));
    }
  }

  function saveText() {
    const a = download(sourceBytes(), suppliedName(fileName()));
    document.body.appendChild(a);
    a.click();
    a.remove();
  }

  function wire() {
    const editor = $('editor');
    editor.addEventListener('input', edited);
    editor.addEventListener('scroll', () => { $('gutter').scrollTop = editor.scrollTop; });
    $('file-name').addEventListener('change', scheduleCheck);
    $('open-file').addEventListener('change', (e) => { openFiles(Array.from(e.target.files)); e.target.value = ''; });
    $('open-tables').addEventListener('change', (e) => { openFiles(Array.from(e.target.files)); e.target.value = ''; });
    $('convert').addEventListener('click', convert);
    $('cancel').addEventListener('click', () => { cancelAll(); say('Cancelled.'); });
    $('save-text').addEventListener('click', saveText);
    for (const id of ['mode-strict', 'mode-lenient', 'ends-lf', 'ends-crlf']) {
      $(id).addEventListener('change', dumpTables);
    }
    document.addEventListener('dragover', (e) => { e.preventDefault(); });
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      if (e.dataTransfer && e.dataTransfer.files.length > 0) openFiles(e.dataTransfer.files);
    });
    // Every warning id, from the program's own help text.
    ask({op: 'help'}).then((a) => {
      const text = bytesToText(a.stdout);
      const part = text.slice(text.indexOf('\nWarnings'));
      for (const m of part.matchAll(/^ {2}([a-z0-9-]+) /gm)) addAllowBox(m[1]);
      // When the page was ready, from the start of its navigation.
      document.body.dataset.readyMs = String(Math.round(performance.now()));
      say('Ready.');
    }, failure);
    load(new Uint8Array(0));
  }

  wire();
})();

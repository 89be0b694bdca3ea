// The worker: runs the programs in the module, one request at a time, off
// the page's thread. Its source and the module's are joined into one Blob by
// the page. A request is {id, op, ...}; the answer {id, ...} or
// {id, failure}. Out of memory drops the module; the next request gets a
// fresh one.
'use strict';

// The module is inside this script; nothing is fetched. Without fetch the
// module decodes its own WebAssembly instead of asking for a data: URL,
// which the page's policy refuses.
self.fetch = undefined;

let modulePromise = null;

function module() {
  if (modulePromise === null) modulePromise = BrixnelModule();
  return modulePromise;
}

const STDOUT = 0;
const STDERR = 1;
const SWITCHES = 2;
const ANIMATED = 3;

class OutOfMemory extends Error {}

// Copies `text` into the module's heap as a NUL-terminated UTF-8 string.
function cString(m, text, allocated) {
  const bytes = new TextEncoder().encode(text);
  const at = m._malloc(bytes.length + 1);
  if (at === 0) throw new OutOfMemory();
  allocated.push(at);
  m.HEAPU8.set(bytes, at);
  m.HEAPU8[at + bytes.length] = 0;
  return at;
}

function put(m, name, bytes, definition, allocated) {
  const nameAt = cString(m, name, allocated);
  const at = m._brixnel_web_input(bytes.length);
  if (at === 0) throw new OutOfMemory();
  m.HEAPU8.set(bytes, at);
  if (m._brixnel_web_put(nameAt, definition) < 0) throw new OutOfMemory();
}

function argv(m, args, allocated) {
  const at = m._malloc(4 * args.length);
  if (at === 0) throw new OutOfMemory();
  allocated.push(at);
  const pointers = args.map((a) => cString(m, a, allocated));
  for (let i = 0; i < pointers.length; i++) {
    m.HEAPU32[(at >> 2) + i] = pointers[i];
  }
  return at;
}

// A copy of a part of the last run's results, or null where it has none.
function result(m, part) {
  if (!m._brixnel_web_has_result(part)) return null;
  const at = m._brixnel_web_result_data(part);
  const size = m._brixnel_web_result_size(part);
  return m.HEAPU8.slice(at, at + size);
}

function run(m, request) {
  const allocated = [];
  try {
    m._brixnel_web_reset();
    if (request.op === 'dump') {
      const args = ['brixdump'];
      if (request.switches !== null) {
        put(m, 'switches.lmp', request.switches, 0, allocated);
      }
      if (request.animated !== null) {
        put(m, 'animated.lmp', request.animated, 0, allocated);
      }
      if (request.switches === null && request.animated !== null) {
        args.push('--animated', 'animated.lmp');
      } else if (request.animated === null && request.switches !== null) {
        args.push('--switches', 'switches.lmp');
      }
      if (request.lenient) args.push('--lenient');
      if (typeof request.maxWarnings === 'number') {
        args.push('--max-warnings=' + request.maxWarnings);
      }
      const status = m._brixnel_web_brixdump(
          args.length, argv(m, args, allocated), request.crlf ? 1 : 0);
      if (status < 0) throw new OutOfMemory();
      return {status, stdout: result(m, STDOUT), stderr: result(m, STDERR)};
    }
    if (request.op === 'help') {
      const status = m._brixnel_web_brixnel(2, argv(m, ['brixnel', '--help'], allocated));
      return {status, stdout: result(m, STDOUT)};
    }
    const copying = performance.now();
    put(m, request.name, request.bytes, 1, allocated);
    const copied = performance.now() - copying;
    const args = ['brixnel'];
    if (request.op === 'check') {
      args.push('--check');
      if (request.allow.length > 0) args.push('--allow=' + request.allow.join(','));
    }
    args.push(request.name);
    const status = m._brixnel_web_brixnel(args.length, argv(m, args, allocated));
    if (status < 0) throw new OutOfMemory();
    const answer = {status, stdout: result(m, STDOUT), inputMs: copied};
    if (request.op === 'convert') {
      answer.switches = result(m, SWITCHES);
      answer.animated = result(m, ANIMATED);
    }
    return answer;
  } finally {
    for (const at of allocated) m._free(at);
    m._brixnel_web_reset();
  }
}

function transfers(answer) {
  return ['stdout', 'stderr', 'switches', 'animated']
      .map((k) => answer[k])
      .filter((v) => v instanceof Uint8Array)
      .map((v) => v.buffer);
}

self.onmessage = async (event) => {
  const request = event.data;
  let answer;
  try {
    const m = await module();
    const started = performance.now();
    answer = run(m, request);
    answer.ms = performance.now() - started;
  } catch (e) {
    // A module that ran out of memory, or aborted, is not used again.
    modulePromise = null;
    const oom = e instanceof OutOfMemory || e instanceof RangeError ||
        /memory/i.test(String(e && e.message));
    answer = {failure: oom ? 'Out of memory' : 'Internal failure: ' + e};
  }
  answer.id = request.id;
  self.postMessage(answer, transfers(answer));
};

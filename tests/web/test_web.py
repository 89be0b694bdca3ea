#!/usr/bin/python3
"""The page in a real browser: its interface against the native programs,
byte for byte, and a person's flows through its elements.

usage: test_web.py PAGE NATIVE_BUILD_DIR [--files N]

PAGE is build-web/brixnel.html; NATIVE_BUILD_DIR holds brixnel, brixdump
and generate_definitions of the same source.
"""
import argparse
import base64
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ARGS = None
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def native(program, args, cwd):
    """Runs a native program in `cwd`: (status, stdout, stderr)."""
    run = subprocess.run([os.path.join(ARGS.native, program)] + args, cwd=cwd,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return run.returncode, run.stdout, run.stderr


def read_or_none(path):
    if not os.path.exists(path):
        return None
    with open(path, 'rb') as f:
        return f.read()


def b64(data):
    return None if data is None else base64.b64encode(data).decode()


def unb64(text):
    return None if text is None else base64.b64decode(text)


# Runs a list of interface calls in the page; each answer's byte fields come
# back in base64.
BATCH = r'''
const [calls, done] = [arguments[0], arguments[arguments.length - 1]];
const dec = (s) => s === null ? null : Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
const enc = (b) => {
  if (b === null) return null;
  let s = '';
  for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
  return btoa(s);
};
(async () => {
  const out = [];
  for (const c of calls) {
    let r;
    if (c.op === 'convert') r = await brixnel.convert(dec(c.bytes), c.name);
    else if (c.op === 'check') r = await brixnel.check(dec(c.bytes), c.name, c.allow);
    else r = await brixnel.dump(dec(c.switches), dec(c.animated), c.options);
    const a = {};
    for (const [k, v] of Object.entries(r)) a[k] = v instanceof Uint8Array ? enc(v) : v;
    if (r.switches === null) a.switches = null;
    if (r.animated === null) a.animated = null;
    out.push(a);
  }
  done(JSON.stringify(out));
})().catch((e) => done(JSON.stringify({error: String(e)})));
'''


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.downloads = tempfile.mkdtemp(prefix='brixnel-web-downloads-')
        cls.driver = browser.start(cls.downloads)
        browser.open_page(cls.driver, ARGS.page)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def batch(self, calls):
        answer = json.loads(self.driver.execute_async_script(BATCH, calls))
        self.assertNotIsInstance(answer, dict, answer)
        return answer

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def wait_for(self, condition, what, timeout=30):
        WebDriverWait(self.driver, timeout).until(lambda d: condition(), message=what)

    def downloaded(self, name, timeout=20):
        path = os.path.join(self.downloads, name)
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(path) and not os.path.exists(path + '.crdownload'):
                with open(path, 'rb') as f:
                    data = f.read()
                os.remove(path)
                return data
            time.sleep(0.05)
        self.fail('no download of ' + name)


class Interface(Page):
    """window.brixnel against the native programs of the same source."""

    def native_convert(self, data, name):
        with tempfile.TemporaryDirectory() as d:
            supplied = name if '.' in name else name + '.DAT'
            with open(os.path.join(d, supplied), 'wb') as f:
                f.write(data)
            status, out, _ = native('brixnel', [name], d)
            return (status, out, read_or_none(os.path.join(d, 'switches.lmp')),
                    read_or_none(os.path.join(d, 'animated.lmp')))

    def native_check(self, data, name, allow):
        with tempfile.TemporaryDirectory() as d:
            supplied = name if '.' in name else name + '.DAT'
            with open(os.path.join(d, supplied), 'wb') as f:
                f.write(data)
            args = ['--check'] + (['--allow=' + ','.join(allow)] if allow else []) + [name]
            status, out, _ = native('brixnel', args, d)
            return status, out

    def native_dump(self, switches, animated, options):
        with tempfile.TemporaryDirectory() as d:
            args = []
            for table, name in ((switches, 'switches.lmp'), (animated, 'animated.lmp')):
                if table is not None:
                    with open(os.path.join(d, name), 'wb') as f:
                        f.write(table)
            if switches is None and animated is not None:
                args += ['--animated', 'animated.lmp']
            elif animated is None and switches is not None:
                args += ['--switches', 'switches.lmp']
            if options.get('lenient'):
                args.append('--lenient')
            if 'maxWarnings' in options:
                args.append('--max-warnings=%d' % options['maxWarnings'])
            return native('brixdump', args, d)

    def test_generated_files_and_example(self):
        gen = tempfile.mkdtemp(prefix='brixnel-web-gen-')
        self.addCleanup(shutil.rmtree, gen, True)
        subprocess.run([os.path.join(ARGS.native, 'generate_definitions'), gen,
                        str(ARGS.files), '26'], check=True)
        inputs = []
        for entry in sorted(os.listdir(gen)):
            with open(os.path.join(gen, entry), 'rb') as f:
                inputs.append((entry[:-4], f.read()))  # the name without .DAT
        with open(os.path.join(ROOT, 'examples', 'example.DAT'), 'rb') as f:
            inputs.append(('example.DAT', f.read()))
        rng = random.Random(26)
        ids = ['long-name', 'extra-tokens', 'remark-as-name', 'lone-cr', 'non-ascii']
        counts = {'convert': 0, 'check': 0, 'dump': 0}
        converted = []
        for start in range(0, len(inputs), 50):
            part = inputs[start:start + 50]
            calls = []
            allows = []
            for name, data in part:
                allow = rng.sample(ids, rng.randrange(3))
                allows.append(allow)
                calls.append({'op': 'convert', 'bytes': b64(data), 'name': name})
                calls.append({'op': 'check', 'bytes': b64(data), 'name': name, 'allow': allow})
            answers = self.batch(calls)
            for i, (name, data) in enumerate(part):
                conv, check = answers[2 * i], answers[2 * i + 1]
                status, out, sw, an = self.native_convert(data, name)
                self.assertEqual((conv['status'], unb64(conv['stdout']), unb64(conv['switches']),
                                  unb64(conv['animated'])), (status, out, sw, an), name)
                status, out = self.native_check(data, name, allows[i])
                self.assertEqual((check['status'], unb64(check['stdout'])), (status, out), name)
                counts['convert'] += 1
                counts['check'] += 1
                if status == 0 or sw is not None or an is not None:
                    converted.append((sw, an))
        # Dumps: the tables as converted, either alone, and damaged copies,
        # strict and lenient, with and without a warning limit.
        cases = []
        for sw, an in converted:
            if sw is None and an is None:
                continue
            which = rng.randrange(3)
            if which == 1:
                sw2, an2 = sw, None
            elif which == 2:
                sw2, an2 = None, an
            else:
                sw2, an2 = sw, an
            if sw2 is None and an2 is None:
                sw2, an2 = sw, an
            damaged = []
            for table in (sw2, an2):
                if table is None or len(table) == 0:
                    damaged.append(table)
                    continue
                t = bytearray(table)
                for _ in range(rng.randrange(1, 4)):
                    t[rng.randrange(len(t))] = rng.randrange(256)
                damaged.append(bytes(t))
            options = [{}, {'lenient': True}, {'lenient': True, 'maxWarnings': rng.choice([0, 1, 3])}]
            cases.append((sw2, an2, rng.choice(options)))
            cases.append((damaged[0], damaged[1], rng.choice(options)))
        for start in range(0, len(cases), 100):
            part = cases[start:start + 100]
            answers = self.batch([{'op': 'dump', 'switches': b64(s), 'animated': b64(a),
                                   'options': o} for s, a, o in part])
            for (s, a, o), got in zip(part, answers):
                self.assertEqual((got['status'], unb64(got['stdout']), unb64(got['stderr'])),
                                 self.native_dump(s, a, o), o)
                counts['dump'] += 1
        # CR LF: the same text as with LF, every line end a CR LF pair.
        for s, a, o in cases[:20]:
            lf, crlf = self.batch([
                {'op': 'dump', 'switches': b64(s), 'animated': b64(a), 'options': o},
                {'op': 'dump', 'switches': b64(s), 'animated': b64(a),
                 'options': dict(o, crlf=True)}])
            self.assertEqual(unb64(crlf['stdout']), unb64(lf['stdout']).replace(b'\n', b'\r\n'))
            self.assertEqual((crlf['status'], crlf['stderr']), (lf['status'], lf['stderr']))
        print('interface comparison: %(convert)d converts, %(check)d checks, %(dump)d dumps' % counts,
              file=sys.stderr)
        self.assertGreater(counts['dump'], ARGS.files // 2)

    def test_findings_parsed(self):
        text = (b'[SWITCHES]\nxx\n1 ABCDEFGHIJK B ; fine\n1 A B extra\n')
        answer = self.batch([{'op': 'check', 'bytes': b64(text), 'name': 'a b', 'allow': []},
                             {'op': 'check', 'bytes': b64(text), 'name': 'a b', 'allow': ['long-name']}])
        got = self.driver.execute_async_script(r'''
const done = arguments[arguments.length - 1];
const t = new TextEncoder().encode(arguments[0]);
Promise.all([brixnel.check(t, 'a b'), brixnel.check(new Uint8Array(0), 'gone\u0001')])
  .then((r) => done(JSON.stringify(r.map((x) => x.findings))));''', text.decode())
        first, empty = json.loads(got)
        self.assertEqual(unb64(answer[0]['stdout']).decode().count('\n'), len(first))
        self.assertEqual(first[0], {'line': 2, 'col': 1, 'kind': 'error', 'id': None,
                                    'text': 'Bad syntax, line 2 does not begin with a number'})
        self.assertIn('long-name', [f['id'] for f in first])
        self.assertNotIn(b'long-name', unb64(answer[1]['stdout']))
        # A file of no section: one no-tables warning at 1:1, under an
        # escaped name.
        self.assertEqual([(f['line'], f['col'], f['kind'], f['id']) for f in empty],
                         [(1, 1, 'warning', 'no-tables')])

    def test_check_of_a_thousand_lines_is_quick(self):
        text = '[SWITCHES]\n' + ''.join('%d SW%05dA SW%05dB\n' % (i % 9 + 1, i, i) for i in range(999))
        times = json.loads(self.driver.execute_async_script(r'''
const done = arguments[arguments.length - 1];
const t = new TextEncoder().encode(arguments[0]);
(async () => {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    await brixnel.check(t, 'defs.DAT');
    times.push(performance.now() - start);
  }
  done(JSON.stringify(times));
})();''', text))
        self.assertLess(sorted(times)[2], 50, times)

    def test_cancel_then_work_again(self):
        got = json.loads(self.driver.execute_async_script(r'''
const done = arguments[arguments.length - 1];
const line = new TextEncoder().encode('1 SWITCHA SWITCHB\n');
const big = new Uint8Array(line.length * 2000000);
for (let i = 0; i < 2000000; i++) big.set(line, i * line.length);
big.set(new TextEncoder().encode('[SWITCHES]\n'));
(async () => {
  const pending = brixnel.check(big, 'big');
  brixnel.cancel();
  let first;
  try { await pending; first = 'finished'; } catch (e) { first = e.message; }
  const after = await brixnel.check(new TextEncoder().encode('xx\n'), 'after');
  done(JSON.stringify([first, after.status, after.findings.length]));
})();'''))
        self.assertEqual(got, ['Cancelled', 1, 1])

    def test_version(self):
        status, out, _ = native('brixnel', ['--version'], '/')
        self.assertEqual(status, 0)
        self.assertEqual('brixnel ' + self.driver.execute_script('return brixnel.version') + '\n',
                         out.decode())


class Flows(Page):
    """What a person does, through the page's elements."""

    def editor(self):
        return self.driver.execute_script('return document.getElementById("editor").value')

    def findings(self):
        return [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, '#findings button')]

    def open_file(self, path, element='open-file'):
        self.element(element).send_keys(path)

    def test_open_type_choose_allow_convert(self):
        example = os.path.join(ROOT, 'examples', 'example.DAT')
        self.open_file(example)
        with open(example, 'rb') as f:
            data = f.read()
        self.wait_for(lambda: self.element('file-name').get_attribute('value') == 'example.DAT',
                      'the file name taken')
        # The editor shows CR LF as a line end.
        self.wait_for(lambda: self.editor() == data.decode('latin-1').replace('\r\n', '\n'),
                      'the example in the editor')
        self.wait_for(lambda: self.element('findings-count').text == 'No findings.', 'a clean check')
        # A mistake typed at the end is found as it is typed.
        editor = self.element('editor')
        self.driver.execute_script('const e = arguments[0]; e.focus(); e.setSelectionRange(e.value.length, e.value.length);', editor)
        editor.send_keys('7 LONGNAME123 X\nxx\n')
        lines = self.editor().count('\n')
        self.wait_for(lambda: any(('line %d, column 1' % lines) in t for t in self.findings()),
                      'the typed error found')
        items = self.findings()
        self.assertTrue(any(t.startswith('Error, line %d, column 1: Bad syntax' % lines) for t in items), items)
        self.assertTrue(any(t.startswith('Warning, line %d, column 3:' % (lines - 1)) and
                            t.endswith('[long-name]') for t in items), items)
        self.assertIn('E %d' % lines, self.element('gutter').text.split('\n'))
        # Choosing a finding puts the caret at its line and column.
        button = [b for b in self.driver.find_elements(By.CSS_SELECTOR, '#findings button')
                  if 'line %d, column 3' % (lines - 1) in b.text][0]
        button.click()
        caret = self.driver.execute_script('return document.getElementById("editor").selectionStart')
        text = self.editor()
        self.assertEqual(text[caret:caret + 11], 'LONGNAME123')
        # Allowing the warning takes it out of the list.
        self.element('allow-box').click()
        self.element('allow-long-name').click()
        self.wait_for(lambda: not any('[long-name]' in t for t in self.findings()), 'the warning allowed')
        self.element('allow-long-name').click()
        # Converting a file with an error shows the run's message, no download.
        self.element('convert').click()
        self.wait_for(lambda: self.element('convert-result').text != '', 'the convert message')
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'example.DAT'), 'wb') as f:
                f.write(text.encode('latin-1'))
            _, native_message, _ = native('brixnel', ['example.DAT'], d)
        message = self.element('convert-result').text
        self.assertEqual(message, native_message.decode().strip())
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '#convert-result a'), [])
        # Mended, it converts; the downloads are the native tables.
        self.driver.execute_script(
            'const e = arguments[0]; e.value = e.value.replace(/xx\\n$/, ""); '
            'e.dispatchEvent(new Event("input"));', editor)
        self.element('convert').click()
        self.wait_for(lambda: len(self.driver.find_elements(By.ID, 'download-animated')) == 1, 'downloads')
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'example.DAT'), 'wb') as f:
                f.write(self.editor().encode('latin-1'))
            self.assertEqual(native('brixnel', ['example'], d)[0], 0)
            expected = {n: read_or_none(os.path.join(d, n)) for n in ('switches.lmp', 'animated.lmp')}
        for key, name in (('switches', 'switches.lmp'), ('animated', 'animated.lmp')):
            link = self.element('download-' + key)
            self.assertEqual(link.text, '%s (%d bytes)' % (name, len(expected[name])))
            link.click()
            self.assertEqual(self.downloaded(name), expected[name], name)

    def test_tables_dump_crlf_lenient_round_trip(self):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(ROOT, 'examples', 'example.DAT')
            with open(src, 'rb') as f, open(os.path.join(d, 'defs.DAT'), 'wb') as g:
                g.write(f.read())
            self.assertEqual(native('brixnel', ['defs'], d)[0], 0)
            sw = os.path.join(d, 'switches.lmp')
            an = os.path.join(d, 'animated.lmp')
            tables = {'switches.lmp': read_or_none(sw), 'animated.lmp': read_or_none(an)}
            _, text, _ = native('brixdump', [], d)
            self.open_file(sw + '\n' + an, 'open-tables')
            self.wait_for(lambda: self.element('dump-result').text == 'Dumped exactly.', 'the dump')
            self.assertEqual(self.editor(), text.decode('latin-1'))
            # CR LF: kept as bytes, the download is the text with CR LF.
            self.driver.execute_script('document.getElementById("dump-result").textContent = ""')
            self.element('ends-crlf').click()
            self.wait_for(lambda: self.element('dump-result').text == 'Dumped exactly.', 'the CR LF dump')
            self.element('save-text').click()
            self.assertEqual(self.downloaded('defs.DAT'), text.replace(b'\n', b'\r\n'))
            # Round trip: the dumped text converts into the same tables.
            self.element('convert').click()
            self.wait_for(lambda: len(self.driver.find_elements(By.ID, 'download-switches')) == 1, 'downloads')
            self.element('download-switches').click()
            self.assertEqual(self.downloaded('switches.lmp'), tables['switches.lmp'])
            self.element('ends-lf').click()
            # A damaged switches table alone: lenient lists the warnings.
            bad = bytearray(tables['switches.lmp'])
            bad[8] = 0x41  # a byte after the zero that ends "LEVERA1"
            only = os.path.join(d, 'only')
            os.mkdir(only)
            with open(os.path.join(only, 'switches.lmp'), 'wb') as f:
                f.write(bad)
            self.element('mode-strict').click()
            self.open_file(os.path.join(only, 'switches.lmp'), 'open-tables')
            self.wait_for(lambda: self.element('dump-result').text.startswith('Dump failed'), 'strict refuses')
            self.element('mode-lenient').click()
            self.wait_for(lambda: self.element('dump-result').text.startswith('Dumped with changes'), 'lenient')
            status, text, errors = native('brixdump', ['--switches', 'switches.lmp', '--lenient'], only)
            self.assertEqual(status, 2)
            shown = [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, '#dump-warnings li')]
            self.assertEqual(shown, errors.decode('latin-1').splitlines())
            self.assertEqual(self.editor(), text.decode('latin-1'))
            self.element('mode-strict').click()

    def test_lone_cr_kept_until_edited(self):
        data = b'[SWITCHES]\r\n1 A\rB C\r\n[FLATS]\n8 X Y\n'
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, 'cr.DAT')
            with open(path, 'wb') as f:
                f.write(data)
            self.assertEqual(native('brixnel', ['cr'], d)[0], 0)
            expected = read_or_none(os.path.join(d, 'switches.lmp'))
            _, check_out, _ = native('brixnel', ['--check', 'cr'], d)
            self.open_file(path)
            self.wait_for(lambda: 'lone CR' in self.element('source-note').text, 'the lone CR note')
            self.wait_for(lambda: len(self.findings()) == check_out.count(b'\n'), 'the lone CR found')
            self.element('convert').click()
            self.wait_for(lambda: len(self.driver.find_elements(By.ID, 'download-switches')) == 1, 'downloads')
            self.element('download-switches').click()
            self.assertEqual(self.downloaded('switches.lmp'), expected)
            self.element('editor').send_keys(' ')
            self.wait_for(lambda: 'Edited' in self.element('source-note').text, 'the edited note')

    def test_findings_list_is_cut_at_a_thousand(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, 'many.DAT')
            with open(path, 'wb') as f:
                f.write(b'[SWITCHES]\n' + b'1 ABCDEFGHIJK B\n' * 1500)
            _, out, _ = native('brixnel', ['--check', 'many'], d)
            self.open_file(path)
            self.wait_for(lambda: 'more not shown' in self.element('findings-count').text, 'the cut list')
            self.assertEqual(len(self.findings()), 1000)
            self.assertEqual(self.element('findings-count').text, '0 errors, 1500 warnings. 500 more not shown.')
            self.element('findings-all').click()
            self.assertEqual(self.downloaded('findings.txt'), out)

    def test_drop_anywhere(self):
        # A definition file dropped anywhere (here on the footer) goes into
        # the editor under its name and is checked.
        drop = r'''
const [name, text] = [arguments[0], arguments[1]];
const dt = new DataTransfer();
dt.items.add(new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
document.querySelector('footer').dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true}));'''
        self.driver.execute_script(drop, 'dropped.DAT', '[FLATS]\n8 A B\nxx\n')
        self.wait_for(lambda: self.element('file-name').get_attribute('value') == 'dropped.DAT', 'the dropped name')
        self.wait_for(lambda: self.editor() == '[FLATS]\n8 A B\nxx\n', 'the dropped file in the editor')
        self.wait_for(lambda: any(t.startswith('Error, line 3, column 1') for t in self.findings()), 'its check')

    def test_no_network_request(self):
        requests = []
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                requests.append(message['params']['request']['url'])
        # The browser's own pages (chrome:) and the page's file, Blob and
        # data URLs are no network; every other scheme is.
        network = [u for u in requests if u.split(':', 1)[0] not in ('file', 'blob', 'data', 'chrome')]
        self.assertEqual(network, [])
        self.assertIn('file', [u.split(':', 1)[0] for u in requests])
        csp = self.driver.execute_script(
            'return document.querySelector("meta[http-equiv=Content-Security-Policy]").content')
        self.assertIn("connect-src 'none'", csp)
        self.assertEqual([e for e in self.driver.get_log('browser') if 'Content Security' in e['message']], [])


class Narrow(Page):
    """At 360 px wide: no sideways scrolling, and every control labelled and
    reached by the Tab key."""

    @classmethod
    def setUpClass(cls):
        cls.downloads = tempfile.mkdtemp(prefix='brixnel-web-downloads-')
        cls.driver = browser.start(cls.downloads)
        cls.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': 360, 'height': 740, 'deviceScaleFactor': 1, 'mobile': False})
        browser.open_page(cls.driver, ARGS.page)

    def test_fits_and_every_control_is_labelled_and_reached(self):
        self.assertLessEqual(self.driver.execute_script('return document.documentElement.scrollWidth'), 360)
        unlabelled = self.driver.execute_script('''
return [...document.querySelectorAll('button, input, textarea, select, a[href], summary')]
  .filter((e) => !(e.labels && e.labels.length) && !e.getAttribute('aria-label') && !e.textContent.trim())
  .map((e) => e.id || e.outerHTML);''')
        self.assertEqual(unlabelled, [])
        reached = set()
        self.driver.find_element(By.TAG_NAME, 'h1').click()
        for _ in range(60):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            reached.add(self.driver.execute_script('return document.activeElement.id || document.activeElement.tagName'))
        for control in ('open-file', 'open-tables', 'file-name', 'convert', 'editor',
                        'mode-strict', 'save-text', 'allow-box'):
            if control == 'allow-box':
                self.assertIn('SUMMARY', reached)
            else:
                self.assertIn(control, reached)


class Large(Page):
    """A large file through the page: no long task on the page's thread."""

    def test_large_check_keeps_page_answering(self):
        path = os.path.join(ARGS.scratch, 'large.DAT')
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(ROOT, 'bench', 'make_defs.py'),
                            str(ARGS.large_lines), path], check=True)
        self.driver.execute_script('''
window.longTasks = [];
new PerformanceObserver((l) => { for (const e of l.getEntries()) window.longTasks.push(e.duration); })
  .observe({entryTypes: ['longtask']});''')
        self.element('open-file').send_keys(path)
        self.wait_for(lambda: self.element('status').text.startswith('Checked in'), 'the large check', 240)
        self.assertFalse(self.element('preview').get_attribute('hidden'))
        self.element('convert').click()
        self.wait_for(lambda: self.element('status').text.startswith('Converted in'), 'the large convert', 240)
        tasks = self.driver.execute_script('return window.longTasks')
        print('large file: longest main-thread tasks %s ms' % sorted(tasks)[-3:], file=sys.stderr)
        self.assertLessEqual(max(tasks or [0]), 100, tasks)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('page')
    parser.add_argument('native')
    parser.add_argument('--files', type=int, default=300)
    parser.add_argument('--large-lines', type=int, default=1500000)
    parser.add_argument('--scratch', default=tempfile.gettempdir())
    ARGS, rest = parser.parse_known_args()
    ARGS.native = os.path.abspath(ARGS.native)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()

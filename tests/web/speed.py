#!/usr/bin/python3
"""Times a conversion and a check of a large file in the page against the
native program on tmpfs: each the median of RUNS runs, native and page
alternating. In the page, from the start of the work to its result, the file
already read.

usage: speed.py PAGE NATIVE_BRIXNEL [LINES] [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

LOAD = r'''
const done = (n) => { window.speedLoaded = n; };
const input = document.createElement('input');
input.type = 'file';
input.id = 'speed-input';
input.addEventListener('change', async () => {
  window.speedBytes = new Uint8Array(await input.files[0].arrayBuffer());
  done(window.speedBytes.length);
});
document.body.appendChild(input);
'''

RUN = r'''
const [op, done] = [arguments[0], arguments[arguments.length - 1]];
const start = performance.now();
const work = op === 'convert' ? brixnel.convert(window.speedBytes, 'defs.DAT')
                              : brixnel.check(window.speedBytes, 'defs.DAT');
work.then((r) => done([performance.now() - start, r.status, r.ms, r.inputMs]),
          (e) => done([-1, String(e), 0, 0]));
'''


def main():
    page, program = sys.argv[1], os.path.abspath(sys.argv[2])
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 7500000
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    work = tempfile.mkdtemp(prefix='brixnel-speed-', dir='/dev/shm')
    defs = os.path.join(work, 'defs.DAT')
    subprocess.run([sys.executable, os.path.join(ROOT, 'bench', 'make_defs.py'), str(lines), defs],
                   check=True)
    print('input: %d bytes' % os.path.getsize(defs))
    driver = browser.start()
    times = {k: [] for k in ('native convert', 'page convert', 'native check', 'page check')}
    try:
        browser.open_page(driver, page)
        print('ready %s ms after navigation' % driver.execute_script('return document.body.dataset.readyMs'))
        driver.set_script_timeout(600)
        # The input is made and the file chosen; the read is not timed.
        driver.execute_script(LOAD)
        driver.find_element('id', 'speed-input').send_keys(defs)
        while driver.execute_script('return window.speedLoaded || 0') == 0:
            time.sleep(0.1)
        driver.execute_script('''
window.longTasks = [];
new PerformanceObserver((l) => { for (const e of l.getEntries()) window.longTasks.push(e.duration); })
  .observe({entryTypes: ['longtask']});''')
        for _ in range(runs):
            for op, args in (('convert', ['defs']), ('check', ['--check', 'defs'])):
                start = time.perf_counter()
                status = subprocess.run([program] + args, cwd=work, stdout=subprocess.DEVNULL).returncode
                times['native ' + op].append(time.perf_counter() - start)
                ms, page_status, worker_ms, input_ms = driver.execute_async_script(RUN, op)
                if ms < 0 or page_status != status:
                    raise SystemExit('%s: page gave %s, native %s' % (op, page_status, status))
                times['page ' + op].append(ms / 1000)
                times.setdefault('worker ' + op, []).append(worker_ms / 1000)
                times.setdefault('input copy ' + op, []).append(input_ms / 1000)
        tasks = driver.execute_script('return window.longTasks')
        print('longest main-thread tasks: %s ms' % sorted(round(t) for t in tasks)[-5:])
    finally:
        browser.stop(driver)
        subprocess.run(['rm', '-rf', work])
    for key, values in times.items():
        print('%-15s median %.3f s of %s' % (key, statistics.median(values),
                                              ' '.join('%.3f' % v for v in values)))
    for op in ('convert', 'check'):
        print('%s: page %.2f times native' % (
            op, statistics.median(times['page ' + op]) / statistics.median(times['native ' + op])))


if __name__ == '__main__':
    main()

"""Headless Chromium under Selenium, for the page's tests: a fresh profile,
no network of the browser's own, downloads into a directory of the test's."""
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def start(download_dir=None, width=1200, height=900):
    """Returns a driver on a fresh profile, downloads going to download_dir."""
    profile = tempfile.mkdtemp(prefix='brixnel-web-profile-')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile,
                 '--window-size=%d,%d' % (width, height)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.brixnel_profile = profile
    if download_dir is not None:
        driver.execute_cdp_cmd('Page.setDownloadBehavior',
                               {'behavior': 'allow', 'downloadPath': download_dir})
    return driver


def stop(driver):
    driver.quit()
    shutil.rmtree(driver.brixnel_profile, ignore_errors=True)


def open_page(driver, page):
    driver.get('file://' + os.path.abspath(page))
    driver.set_script_timeout(300)
    # Ready: the worker has answered its first request.
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(driver, 30).until(
        lambda d: d.find_element('id', 'status').text == 'Ready.' or
        d.find_element('id', 'status').text.startswith('Checked'))

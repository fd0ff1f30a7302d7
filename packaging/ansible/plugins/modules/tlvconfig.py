#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2026 the tlvconfig authors
# MIT License (see LICENSE or https://opensource.org/licenses/MIT)
# SPDX-License-Identifier: MIT

# The Ansible module that keeps a site's config.tlv at the values wanted, through tlvfile:
# the values and the password go to tlvfile on standard input, its JSON Lines result says
# what was (or, in check mode, would be) written.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: tlvconfig
short_description: Keep the parameters of a tlvconfig configuration file (config.tlv)
description:
  - Sets the values of the sixteen parameters that C(tlvconfig) edits in C(config.tlv), through
    the C(tlvfile) program, with its bounds, password rule and file rules.
  - The parameters not given keep their bytes. A file that already holds every value is not
    written, and its time stays.
  - When C(tlvfile) refuses a value, nothing is written to the file and the task fails with
    C(tlvfile)'s own words; so does a file that cannot be read or written.
  - The values and the password reach C(tlvfile) on its standard input, never on its
    command line.
version_added: 1.3.0
author:
  - tlvconfig authors (@tlvconfig)
requirements:
  - tlvfile on the managed host, of a version whose set and new take --json-lines
extends_documentation_fragment:
  - ansible.builtin.action_common_attributes
  - ansible.builtin.files
options:
  path:
    description:
      - The configuration file, or the site folder that holds it; in a folder the file is
        found without regard to letter case (C(config.tlv) or C(CONFIG.TLV)).
    type: path
    required: true
    aliases: [ dest ]
  values:
    description:
      - The values by short name (C(language), C(sync), C(emergency_timer), C(com_port),
        C(tgi), C(tgg), C(nt), C(ta), C(nv), C(nv_time_share), C(nx1_time_share),
        C(nx2_time_share), C(nc1_time_share), C(nc2_time_share), C(info_rqr)) or number
        (C(2) to C(16)), in any letter case; any other key fails the task, named.
      - A number is the stored number, as C(tlvfile show --json) prints it (C(info_rqr) 300
        is 012C). A string is taken as C(tlvfile)'s command line takes it, C(info_rqr) in
        hexadecimal (C("0300") and C("0x300") are 0300, C("12C") is 012C), the others as
        decimal digits.
      - An unquoted C(0300) is YAML's octal number 192 (00C0); quote a hexadecimal value.
      - The password is not given here but with I(password), which Ansible keeps out of its
        output.
    type: dict
    default: {}
  password:
    description:
      - The SYSTEM password, six characters without blanks; letters are upper-cased as the
        screen does.
      - Never shown, in the changes or the diff, nor as a hash; a change of it is reported as
        a change of C(password) only.
      - When not given, a file made by I(create) gets the default password of a new file, with
        a warning.
    type: str
  update_password:
    description:
      - C(always) sets I(password) in every file; C(on_create) only in a file the task makes,
        leaving the password of an existing file as it is.
    type: str
    choices: [ always, on_create ]
    default: always
  create:
    description:
      - Whether a missing file is made, from the values given and the defaults of a new file
        for the rest.
      - A missing I(path) whose name ends in C(.tlv) is the file to make; any other is the
        site folder, in which C(config.tlv) is made. A site folder is never made; one that is
        missing fails the task in C(tlvfile)'s words.
      - When false, a missing file fails the task.
    type: bool
    default: false
  force:
    description:
      - Write a file that is longer than the record too (C(tlvfile set --force)); without it
        such a file is left as it is and fails the task, since it may be no configuration file.
    type: bool
    default: false
  lock_timeout:
    description:
      - Seconds to wait for a file that another program (the editor) holds, the whole write
        bounded by them (C(tlvfile --wait)); by default a held file fails the task at once.
    type: int
  backup:
    description:
      - Keep the file's old bytes beside it, under a name with a time stamp, with the file's
        own mode and owner (they hold the scrambled password), before it is written.
    type: bool
    default: false
  tlvfile:
    description:
      - The tlvfile program to run; by default the one found on the search path.
    type: path
notes:
  - Check mode writes nothing and fails where the real run would (a file or folder that
    cannot be written, a file another program holds). Diff mode shows the file before and
    after as C(tlvfile show) lists it, the password as C(******) and a change of it as
    C((changed)).
  - I(mode), I(owner) and I(group) apply to the file as in Ansible's file modules, also to a
    file that holds every value already.
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
'''

EXAMPLES = r'''
- name: The site's config.tlv holds the fleet's values
  tlvconfig.fleet.tlvconfig:
    path: /srv/site/config
    values:
      language: 3
      tgi: 9
      info_rqr: "12C"
    password: "{{ vault_site_password }}"
    update_password: on_create
    create: true
    mode: "0640"
    backup: true

- name: One value, in a file named exactly, waiting up to 10 seconds for the editor
  tlvconfig.fleet.tlvconfig:
    path: /srv/site/config/CONFIG.TLV
    values:
      com_port: 2
    lock_timeout: 10
    tlvfile: /opt/tlvconfig/bin/tlvfile
'''

RETURN = r'''
file:
  description: The file as tlvfile names it (in a folder, the name it is stored under).
  returned: when the file was read
  type: str
  sample: /srv/site/config/CONFIG.TLV
created:
  description: Whether the file was (in check mode, would be) made from the defaults.
  returned: when the file was read
  type: bool
  sample: false
changes:
  description:
    - Each value that the write changes (in check mode, would change), in parameter order,
      the stored numbers before and after; for a file made anew, C(old) is null.
    - The password's old and new are C(******).
    - Empty when nothing was (or would be) written, and on a failure.
  returned: always
  type: list
  elements: dict
  sample: [{"name": "tgi", "old": 5, "new": 9}, {"name": "password", "old": "******", "new": "******"}]
messages:
  description: What tlvfile said on standard error besides its result, each line without its name.
  returned: always
  type: list
  elements: str
  sample: ["/srv/site/config/config.tlv: 76 bytes long, not 36: only its first 36 bytes were written"]
rc:
  description:
    - 0 when the task succeeded (tlvfile's statuses 0, nothing to write, and 3, written, which
      I(changed) tells apart); on a failure the status tlvfile ended with, null when the task
      failed before tlvfile ran.
  returned: always
  type: int
  sample: 0
backup_file:
  description: The copy of the file's old bytes that I(backup) kept.
  returned: when the file was written with I(backup)
  type: str
  sample: /srv/site/config/config.tlv.2107.2027-01-02@10:20:30~
refused:
  description: The values refused, each its name, the value and the reason, in tlvfile's words.
  returned: when a value was refused
  type: list
  elements: dict
  sample: [{"name": "tgi", "value": "16", "message": "Entry must be in the range  1 and 15"}]
fault:
  description: The fault that stopped the work on the file, its number and meaning.
  returned: when the file could not be read or written (in check mode, would not be written)
  type: dict
  sample: {"number": 53, "meaning": "file not found"}
'''

import errno
import fcntl
import json
import os
import re
import time

from ansible.module_utils.basic import AnsibleModule

# The parameters a value may be given for: short name, the kind of its typed answer and the
# number of characters the screen's field takes. The password (1) has its own option.
PARAMETERS = (
    ('language', 'decimal', 1), ('sync', 'decimal', 1), ('emergency_timer', 'decimal', 3),
    ('com_port', 'decimal', 1), ('tgi', 'decimal', 2), ('tgg', 'decimal', 2), ('nt', 'decimal', 4),
    ('ta', 'decimal', 3), ('nv', 'decimal', 2), ('nv_time_share', 'decimal', 2),
    ('nx1_time_share', 'decimal', 3), ('nx2_time_share', 'decimal', 3),
    ('nc1_time_share', 'decimal', 3), ('nc2_time_share', 'decimal', 3),
    ('info_rqr', 'hexadecimal', 4),
)
BY_KEY = {}
for _number, (_name, _kind, _width) in enumerate(PARAMETERS, 2):
    BY_KEY[_name] = BY_KEY[str(_number)] = (_name, _kind, _width)
DIGITS = {'decimal': re.compile(r'[0-9]+\Z'), 'hexadecimal': re.compile(r'[0-9A-Fa-f]+\Z')}
NOT_DIGITS = {'decimal': 'takes the digits 0 to 9 only',
              'hexadecimal': 'takes the hexadecimal digits 0 to 9 and A to F only'}

# tlvfile's statuses with --exit-code that are no failure: nothing to write, written.
DONE = 0
WRITTEN = 3
FILE_NOT_FOUND = 53
# The faults a check-mode run foresees, as tlvfile numbers and words them.
FAULTS = {70: 'write-protected, or locked by another program', 75: 'access to the file refused',
          76: 'path not found', 57: 'device or system failure'}
FAULT_OF_ERRNO = {errno.EACCES: 75, errno.EPERM: 75, errno.EISDIR: 75, errno.EROFS: 70,
                  errno.ETXTBSY: 70, errno.EAGAIN: 70, errno.ENOENT: 76, errno.ENOTDIR: 76,
                  errno.ELOOP: 76, errno.ENAMETOOLONG: 76}


class Task(object):
    """What the task returns on every path, success or failure."""

    def __init__(self, module):
        self.module = module
        self.result = dict(changed=False, changes=[], messages=[], rc=None)

    def fail(self, msg, **details):
        self.result.update(details)
        self.result['changed'] = False
        self.module.fail_json(msg=msg, **self.result)


def stored_number(kind, width, value):
    """The stored number of a value as the command line takes its text; else its refusal."""
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        return None, 'takes a number'
    if not isinstance(value, str):
        return value, None
    text = value
    if kind == 'hexadecimal' and text[:2] in ('0x', '0X'):
        text = text[2:]
    if text == '':
        return None, 'an empty value is not taken'
    if not DIGITS[kind].match(text):
        return None, NOT_DIGITS[kind]
    if len(text) > width:
        return None, 'takes at most %d digits' % width
    return int(text, 16 if kind == 'hexadecimal' else 10), None


def wanted_document(task):
    params = task.module.params
    document = {}
    refused = []
    for key, value in params['values'].items():
        key = str(key)
        if key.lower() in ('password', '1'):
            task.fail('values: the password is given with the password option, which is kept out of the output')
        row = BY_KEY.get(key.lower())
        if row is None:
            refused.append(dict(name=key, value=value, message='no parameter has this short name'))
            continue
        number, refusal = stored_number(row[1], row[2], value)
        if refusal:
            refused.append(dict(name=key, value=value, message=refusal))
        else:
            document[row[0]] = number
    if refused:
        task.fail('\n'.join('values: %s=%s: %s' % (item['name'], item['value'], item['message']) for item in refused),
                  refused=refused)
    return document


def tlvfile_program(task):
    program = task.module.params['tlvfile']
    if program is None:
        program = task.module.get_bin_path('tlvfile')
        if program is None:
            task.fail('tlvfile: no such program on the search path; give it with the tlvfile option')
    elif not (os.path.isfile(program) and os.access(program, os.X_OK)):
        task.fail('tlvfile: %s is no program that can be run' % program)
    return program


def own_words(stderr):
    """tlvfile's lines on standard error, without its name in front."""
    lines = []
    for line in stderr.split('\n'):
        line = line.rstrip('\r')
        if line.strip():
            lines.append(line[len('tlvfile: '):] if line.startswith('tlvfile: ') else line)
    return lines


def run_tlvfile(task, program, command, target, document, dry_run):
    """Runs `tlvfile set` or `tlvfile new` on the one file; its status, result and words."""
    params = task.module.params
    # A name that begins with "-" would be read as an option.
    if target.startswith('-'):
        target = os.path.join('.', target)
    args = [program, command, '--json-lines', '--exit-code', '-f', target, '--json', '-']
    if dry_run:
        args.append('-n')
    if task.module._diff:
        args.append('--diff')
    if params['force'] and command == 'set':
        args.append('--force')
    if params['lock_timeout'] is not None:
        args.extend(['--wait', str(params['lock_timeout'])])
    rc, out, err = task.module.run_command(args, data=json.dumps(document), binary_data=True,
                                           expand_user_and_vars=False, check_rc=False)
    result = None
    # One object a line: split on line feeds alone, since a name may hold other line breaks.
    for line in out.split('\n'):
        try:
            item = json.loads(line)
        except ValueError:
            continue
        if isinstance(item, dict) and 'file' in item:
            result = item
            break
    task.result.update(rc=rc, messages=own_words(err))
    return rc, result


def fail_run(task, rc, result):
    details = {}
    for key in ('file', 'refused', 'fault'):
        if result and key in result:
            details[key] = result[key]
    refused = (result or {}).get('refused') or []
    words = task.result['messages']
    if refused:
        # Each refusal in tlvfile's words, named by its file rather than by standard input.
        message = '\n'.join('%s: %s%s: %s' % (result['file'], item.get('name'),
                                              ' ' + item['value'] if item.get('value') and item.get('name') != 'password' else '',
                                              item.get('message'))
                            for item in refused)
    elif words:
        message = '\n'.join(words)
    elif result and 'fault' in result:
        message = '%s: fault %s (%s)' % (result['file'], result['fault'].get('number'), result['fault'].get('meaning'))
    else:
        message = 'tlvfile ended with status %d' % rc
    if result is None:
        message += '\n(no result from tlvfile: the module needs a tlvfile whose set and new take --json-lines)'
    task.fail(message, **details)


def creation_target(path):
    """The file `new` makes for a missing file: the path itself when it names a .tlv file or is
    a folder, else config.tlv in the site folder it names (which tlvfile then finds missing)."""
    if os.path.isdir(path) or path.lower().endswith('.tlv'):
        return path
    return os.path.join(path, 'config.tlv')


def held_by_another(fd, seconds):
    """Whether another program holds the file's lock, waiting up to the seconds given."""
    deadline = time.monotonic() + (seconds or 0)
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
            fcntl.flock(fd, fcntl.LOCK_UN)
            return False
        except OSError as error:
            if error.errno not in (errno.EAGAIN, errno.EACCES) or time.monotonic() >= deadline:
                return True
        time.sleep(0.05)


def foreseen_fault(task, result):
    """In check mode, the fault the real write would meet: a file that cannot be opened for
    writing or that another program holds, a folder in which no file can be made."""
    name = result['file']
    try:
        if result.get('created'):
            folder = os.path.dirname(name) or '.'
            if not os.path.isdir(folder):
                return 76
            return None if os.access(folder, os.W_OK | os.X_OK) else 75
        fd = os.open(name, os.O_WRONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        try:
            return 70 if held_by_another(fd, task.module.params['lock_timeout']) else None
        finally:
            os.close(fd)
    except OSError as error:
        return FAULT_OF_ERRNO.get(error.errno, 57)


def warnings(task, result, document):
    module = task.module
    for line in task.result['messages']:
        if not line.endswith(': unchanged'):
            module.warn(line)
    name = result['file']
    folder, base = os.path.split(name)
    if base.lower() == 'config.tlv':
        try:
            others = sorted(entry for entry in os.listdir(folder or '.') if entry.lower() == 'config.tlv' and entry != base)
        except OSError:
            others = []
        for other in others:
            module.warn('%s: another spelling of config.tlv in its folder, not read (%s was read)'
                        % (os.path.join(folder, other), name))
    if result.get('created') and 'password' not in document:
        module.warn('%s: made with the default password of a new file; give password for the site\'s own' % name)


def file_attributes(task, name, diff):
    """Mode, owner and group as Ansible's file modules set them; whether any changed."""
    module = task.module
    if not os.path.exists(name):
        return False
    file_args = module.load_file_common_arguments(module.params, path=name)
    attributes_diff = dict(before=dict(path=name), after=dict(path=name))
    changed = module.set_fs_attributes_if_different(file_args, False, diff=attributes_diff)
    if changed and module._diff:
        diff.append(attributes_diff)
    return changed


def text_diff(result):
    changes = result.get('changes', [])
    existed = result.get('before') is not None
    after = result['after']
    if any(change.get('name') == 'password' for change in changes):
        after = '\n'.join(line.replace('[******]', '[******] (changed)', 1) if 'SYSTEM password' in line else line
                          for line in after.split('\n'))
    return dict(
        before_header=result['file'] if existed else '%s (none yet)' % result['file'],
        after_header=result['file'],
        before=result.get('before') or '',
        after=after,
    )


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type='path', required=True, aliases=['dest']),
            values=dict(type='dict', default={}),
            password=dict(type='str', no_log=True),
            update_password=dict(type='str', default='always', choices=['always', 'on_create'], no_log=False),
            create=dict(type='bool', default=False),
            force=dict(type='bool', default=False),
            lock_timeout=dict(type='int'),
            backup=dict(type='bool', default=False),
            tlvfile=dict(type='path'),
        ),
        add_file_common_args=True,
        supports_check_mode=True,
    )
    task = Task(module)
    params = module.params
    document = wanted_document(task)
    program = tlvfile_program(task)
    path = params['path']

    with_password = dict(document)
    if params['password'] is not None:
        with_password['password'] = params['password']
    existing = with_password if params['update_password'] == 'always' else document

    backup = params['backup'] and not module.check_mode
    rc, result = run_tlvfile(task, program, 'set', path, existing, dry_run=module.check_mode or backup)
    missing = result is not None and result.get('fault', {}).get('number') == FILE_NOT_FOUND
    if missing and params['create']:
        rc, result = run_tlvfile(task, program, 'new', creation_target(path), with_password, dry_run=module.check_mode)
        backup = False
        document = with_password
    else:
        document = existing
    if rc not in (DONE, WRITTEN) or result is None or 'fault' in result or 'refused' in result:
        fail_run(task, rc, result)
    if backup and result.get('written'):
        # The old bytes kept before the write itself.
        task.result['backup_file'] = module.backup_local(result['file'])
        rc, result = run_tlvfile(task, program, 'set', path, existing, dry_run=False)
        if rc not in (DONE, WRITTEN) or result is None or 'fault' in result or 'refused' in result:
            fail_run(task, rc, result)
    if module.check_mode and result.get('written'):
        fault = foreseen_fault(task, result)
        if fault is not None:
            task.fail('%s: fault %d (%s); the real run would write nothing' % (result['file'], fault, FAULTS[fault]),
                      file=result['file'], fault=dict(number=fault, meaning=FAULTS[fault]))

    task.result.update(rc=0, changed=bool(result.get('written')), file=result['file'],
                       created=bool(result.get('created', False)), changes=result.get('changes', []))
    warnings(task, result, document)
    diff = []
    if module._diff and 'after' in result:
        diff.append(text_diff(result))
    if file_attributes(task, result['file'], diff):
        task.result['changed'] = True
    if diff:
        task.result['diff'] = diff if len(diff) > 1 else diff[0]
    module.exit_json(**task.result)


if __name__ == '__main__':
    main()
